/*
 * Hands SceneTypes a function that adds both controllers of scene 1 and their drag pieces to the
 * engine's types.
 */
#include "game/scenes/scene1/pieces.hpp"
#include "game/scenes/scene1/scene1.hpp"
#include "game/scenes/scene_types.hpp"

#include "engine/types.hpp"

namespace game {

namespace {
const SceneTypes types([] {
    engine::types().add<s1>();
    engine::types().add<s11>();
    engine::types().add<s1_Drag>();
    engine::types().add<s11_Drag>();
});
} // namespace

} // namespace game
