/*
 * Hands SceneTypes a function that adds both controllers of scene 2 and their drag pieces to the
 * engine's types.
 */
#include "game/scenes/scene2/pieces.hpp"
#include "game/scenes/scene2/scene2.hpp"
#include "game/scenes/scene_types.hpp"

#include "engine/types.hpp"

namespace game {

namespace {
const SceneTypes types([] {
    engine::types().add<s2>();
    engine::types().add<s22>();
    engine::types().add<s2_drag>();
    engine::types().add<s22_drag>();
});
} // namespace

} // namespace game
