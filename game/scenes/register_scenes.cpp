// Registers the scenes components with the engine's type registry.
#include "game/register.hpp"

#include "engine/reflect.hpp"

namespace game {

void register_scene_types() {}

} // namespace game
