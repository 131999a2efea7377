// The pulse tweens. Both loop ping-pong from wherever the object is when the effect starts.
#include "game/effects/pulse_effects.hpp"

namespace game {

using engine::Ease;
using engine::Loop;
using engine::TweenKind;

void ScaleBtnEffect::start() {
    tween(object(), TweenKind::Scale, {.x = 1.1f, .y = 1.1f},
          {.time = 0.5f, .ease = Ease::OutElastic, .loop = Loop::PingPong});
}

void ButtonEffect::start() {
    // The relative turn first, so the rock swings from 5 degrees past the object's own angle to
    // the absolute -5.
    transform().rotate({0, 0, 5});
    tween(object(), TweenKind::Rotate, {.z = -5.f}, {.speed = 45, .loop = Loop::PingPong});
}

} // namespace game
