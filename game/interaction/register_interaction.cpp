// Registers the drag-and-drop pieces: the plain Drag and every scene's named piece classes.
#include "game/interaction/drag.hpp"
#include "game/register.hpp"
#include "game/scenes/scene1/pieces.hpp"
#include "game/scenes/scene2/pieces.hpp"
#include "game/scenes/scene3/pieces.hpp"
#include "game/scenes/scene4/pieces.hpp"
#include "game/scenes/scene5/pieces.hpp"

#include "engine/reflect.hpp"

namespace game {

void register_interaction_types() {
    auto& t = engine::types();
    t.add<Drag>();
    t.add<s1_Drag>();
    t.add<s11_Drag>();
    t.add<s2_drag>();
    t.add<s22_drag>();
    t.add<s3_drag>();
    t.add<s33_drag>();
    t.add<s4_drag>();
    t.add<s4_drag2>();
    t.add<s44_drag>();
    t.add<s44_drag2>();
    t.add<s5_drag>();
    t.add<s5_drag2>();
    t.add<s55_drag>();
    t.add<s55_drag2>();
}

} // namespace game
