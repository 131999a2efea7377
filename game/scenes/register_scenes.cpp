// Registers the scenes components with the engine's type registry.
#include "game/register.hpp"
#include "game/scenes/menu/mainmenu.hpp"
#include "game/scenes/scene1/scene1.hpp"
#include "game/scenes/scene2/scene2.hpp"
#include "game/scenes/scene3/scene3.hpp"
#include "game/scenes/scene4/scene4.hpp"
#include "game/scenes/scene5/scene5.hpp"

#include "engine/reflect.hpp"

namespace game {

// The classes are listed by hand, the menu's controller and two for each of the five scenes.
// Naming a class here needs its header, so a further one takes both an include above and a line
// below.
void register_scene_types() {
    engine::types().add<mainmenu>();
    engine::types().add<s1>();
    engine::types().add<s11>();
    engine::types().add<s2>();
    engine::types().add<s22>();
    engine::types().add<s3>();
    engine::types().add<s33>();
    engine::types().add<s4>();
    engine::types().add<s44>();
    engine::types().add<s5>();
    engine::types().add<s55>();
}

} // namespace game
