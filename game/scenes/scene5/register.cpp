/*
 * Queues one callback during static initialization; when SceneTypes::register_all runs it, the two
 * scene scripts and their four drag pieces become known types.
 */
#include "game/scenes/scene5/pieces.hpp"
#include "game/scenes/scene5/scene5.hpp"
#include "game/scenes/scene_types.hpp"

#include "engine/types.hpp"

namespace game {

namespace {
const SceneTypes types([] {
    engine::types().add<s5>();
    engine::types().add<s55>();
    engine::types().add<s5_drag>();
    engine::types().add<s5_drag2>();
    engine::types().add<s55_drag>();
    engine::types().add<s55_drag2>();
});
} // namespace

} // namespace game
