// SlideEffect: holds a routine that turns its object once and then removes the component. Placing
// it does nothing by itself; a caller runs slideEffect's routine, best on this component
// (world.start_routine(effect, effect.slideEffect(...))) so that the routine ends with it.
#pragma once

#include "engine/component.hpp"
#include "engine/routine.hpp"

#include <string>

namespace game {

class SlideEffect : public engine::Component {
  public:
    static constexpr std::string_view type_name = "SlideEffect";
    static void describe(engine::Reflect<SlideEffect>& r) {
        // The tween's completion reaches the class-level flag through this by-name method.
        r.method("rotateDone", &SlideEffect::rotate_done_by_name);
    }

    SlideEffect() = default;
    SlideEffect(float angle, float time, float speed, std::string axis);

    // False while a slide runs, true again when its turn has completed; true before any slide.
    static inline bool isSlideEffectDone = true;
    static void rotateDone() { isSlideEffectDone = true; }

    // After 0.5 s turns the object to `angle` on `axis` ("x", "y" or "z") over `time` seconds,
    // or at `speed` degrees per second when that is positive; `time` seconds later the component
    // removes itself.
    engine::Routine slideEffect(float angle, float time, float speed, std::string axis);

  private:
    void rotate_done_by_name() { rotateDone(); }

    // What the initialiser was given; the routine takes its own arguments and reads none of these.
    [[maybe_unused]] float angle = 0;
    [[maybe_unused]] float time = 0;
    [[maybe_unused]] float speed = 0;
    [[maybe_unused]] std::string axis;
};

} // namespace game
