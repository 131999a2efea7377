/*
 * Hands SceneTypes a function that adds both controllers of scene 3 and their drag pieces to the
 * engine's types.
 */
#include "game/scenes/scene3/pieces.hpp"
#include "game/scenes/scene3/scene3.hpp"
#include "game/scenes/scene_types.hpp"

#include "engine/types.hpp"

namespace game {

namespace {
const SceneTypes types([] {
    engine::types().add<s3>();
    engine::types().add<s33>();
    engine::types().add<s3_drag>();
    engine::types().add<s33_drag>();
});
} // namespace

} // namespace game
