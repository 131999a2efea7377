// Registers the scenes components with the engine's type registry.
#include "game/register.hpp"
#include "game/scenes/menu/mainmenu.hpp"
#include "game/scenes/scene1/scene1.hpp"

#include "engine/reflect.hpp"

namespace game {

void register_scene_types() {
    engine::types().add<mainmenu>();
    engine::types().add<s1>();
    engine::types().add<s11>();
}

} // namespace game
