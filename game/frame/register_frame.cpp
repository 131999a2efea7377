// Registers the frame components with the engine's type registry.
#include "game/register.hpp"

#include "engine/reflect.hpp"

namespace game {

void register_frame_types() {}

} // namespace game
