// Registers the interaction components with the engine's type registry.
#include "game/register.hpp"

#include "engine/reflect.hpp"

namespace game {

void register_interaction_types() {}

} // namespace game
