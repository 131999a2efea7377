/*
 * Runs the slide as one coroutine: it lowers the class-wide done flag, waits out the lead-in,
 * starts the turn and removes the component `time_` seconds later. The tween raises the flag again
 * through the name "rotateDone", which must match the one registered in describe.
 */
#include "game/effects/slide_effect.hpp"

#include "engine/world.hpp"

#include <utility>

namespace game {

namespace {
constexpr float kLeadIn = 0.5f;

engine::Axes on_axis(const std::string& axis, float angle) {
    if (axis == "x") return {.x = angle};
    if (axis == "y") return {.y = angle};
    if (axis == "z") return {.z = angle};
    return {}; // no such axis: the tween turns nothing but still completes
}
} // namespace

SlideEffect::SlideEffect(float angle_, float time_, float speed_, std::string axis_)
    : angle(angle_), time(time_), speed(speed_), axis(std::move(axis_)) {}

// The axis is taken by value so the text outlives the waits.
engine::Routine SlideEffect::slideEffect(float angle_, float time_, float speed_, std::string axis_) {
    isSlideEffectDone = false;
    co_await engine::wait(kLeadIn);
    tween(object(), engine::TweenKind::Rotate, on_axis(axis_, angle_),
          {.time = time_, .speed = speed_, .on_complete = "rotateDone", .target = object().ref()});
    co_await engine::wait(time_);
    remove_self();
}

} // namespace game
