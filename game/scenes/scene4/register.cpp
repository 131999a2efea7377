/*
 * Hands SceneTypes a function that adds both controllers of scene 4 and, for each, its item and
 * payment pieces to the engine's types.
 */
#include "game/scenes/scene4/pieces.hpp"
#include "game/scenes/scene4/scene4.hpp"
#include "game/scenes/scene_types.hpp"

#include "engine/types.hpp"

namespace game {

namespace {
const SceneTypes types([] {
    engine::types().add<s4>();
    engine::types().add<s44>();
    engine::types().add<s4_drag>();
    engine::types().add<s4_drag2>();
    engine::types().add<s44_drag>();
    engine::types().add<s44_drag2>();
});
} // namespace

} // namespace game
