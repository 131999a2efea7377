// Registers the effects components with the engine's type registry.
#include "game/effects/register_effects.hpp"
#include "game/effects/arrow_effects.hpp"
#include "game/effects/pulse_effects.hpp"
#include "game/effects/rotation_effects.hpp"
#include "game/effects/scrollers.hpp"
#include "game/effects/show_with_effect.hpp"
#include "game/effects/slide_effect.hpp"
#include "game/effects/time_handler.hpp"
#include "game/effects/timed_effects.hpp"
#include "game/effects/walk_cycle.hpp"

#include "engine/types.hpp"

namespace game {

// Classes go in as template arguments with no object passed, so each one carries its own static
// type_name and, where it has settings, a static describe.
void register_effect_types() {
    auto& t = engine::types();
    t.add<ScaleBtnEffect>();
    t.add<ButtonEffect>();
    t.add<ArrowEffect>();
    t.add<LeftArrowEffect>();
    t.add<DownArrowEffect>();
    t.add<ReadyEffect>();
    t.add<BlinkEffect>();
    t.add<SlideEffect>();
    t.add<Rotation>();
    t.add<LoopRotate>();
    // The spelling matches the class's type_name string, as it does for bgScrollling below;
    // changing that string gives the type another name for whatever looks it up.
    t.add<RotateAxix>();
    t.add<Done_BGScroller>();
    t.add<bgScrollling>();
    t.add<ScrollScript>();
    t.add<TimeHandler>();
    t.add<WalkCycle>();
    t.add<ShowWithEffect>();
}

} // namespace game
