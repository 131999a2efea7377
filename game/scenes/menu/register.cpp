/*
 * Hands SceneTypes a function that adds mainmenu to the engine's type registry.
 */
#include "game/scenes/menu/mainmenu.hpp"
#include "game/scenes/scene_types.hpp"

#include "engine/types.hpp"

namespace game {

namespace {
const SceneTypes types([] { engine::types().add<mainmenu>(); });
} // namespace

} // namespace game
