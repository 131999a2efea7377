// Registers every component class of the game with the engine's type registry.
#include "game/register.hpp"

namespace game {

void register_types() {
    register_frame_types();
    register_effect_types();
    register_interaction_types();
    register_scene_types();
}

} // namespace game
