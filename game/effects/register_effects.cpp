// Registers the effects components with the engine's type registry.
#include "game/register.hpp"

#include "engine/reflect.hpp"

namespace game {

void register_effect_types() {}

} // namespace game
