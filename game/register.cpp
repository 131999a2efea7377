// Registers every component class of the game with the engine's type registry.
#include "game/register.hpp"
#include "game/scenes/scene_types.hpp"

namespace game {

void register_types() {
    register_shared_types();
    register_effect_types();
    register_interaction_types();
    SceneTypes::register_all();
}

} // namespace game
