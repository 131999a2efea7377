// Registers every component class of the game with the engine's type registry, and connects
// what the areas of the game do not know of each other.
#include "game/register.hpp"
#include "game/effects/register_effects.hpp"
#include "game/interaction/piece.hpp"
#include "game/interaction/register_interaction.hpp"
#include "game/scenes/scene_types.hpp"
#include "game/shared/register_shared.hpp"
#include "game/shared/settings.hpp"

namespace game {

void register_types() {
    register_shared_types();
    register_effect_types();
    register_interaction_types();
    SceneTypes::register_all();
    hand_over_tap_to_place([] { return Settings::Instance().choices().tap_to_place; });
}

} // namespace game
