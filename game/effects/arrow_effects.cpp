#include "game/effects/arrow_effects.hpp"

namespace game {

using engine::Ease;
using engine::Loop;
using engine::Space;
using engine::TweenKind;

namespace {
constexpr float kNudge = 0.2f;
constexpr float kNudgeTime = 0.5f;
} // namespace

void ArrowEffect::start() {
    tween(object(), TweenKind::Scale, {.x = 0.98f},
          {.speed = 0.1f, .ease = Ease::Linear, .loop = Loop::PingPong, .space = Space::Local});
}

// The nudge targets carry z = 0 on purpose: an arrow placed off the z = 0 plane swings onto it too.
void LeftArrowEffect::start() {
    const engine::Vec3 at = transform().position();
    tween(object(), TweenKind::Move, {.x = at.x + kNudge, .y = at.y, .z = 0.f},
          {.time = kNudgeTime, .ease = Ease::OutSine, .loop = Loop::PingPong, .space = Space::World});
}

void DownArrowEffect::start() {
    const engine::Vec3 at = transform().position();
    tween(object(), TweenKind::Move, {.x = at.x, .y = at.y - kNudge, .z = 0.f},
          {.time = kNudgeTime, .ease = Ease::OutSine, .loop = Loop::PingPong, .space = Space::World});
}

} // namespace game
