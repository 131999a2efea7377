// The flash and flicker routines: each runs for as long as its component, one on/off round after
// another.
#include "game/effects/timed_effects.hpp"

#include "engine/sprite.hpp"
#include "engine/world.hpp"

namespace game {

namespace {
constexpr engine::Color kOn{1, 1, 1, 1};
constexpr engine::Color kOff{1, 1, 1, 0};
constexpr float kBeat = 0.2f;
} // namespace

void ReadyEffect::start() {
    start_routine(readyEff());
}

engine::Routine ReadyEffect::readyEff() {
    for (;;) {
        co_await engine::wait(kBeat);
        object().require<engine::Sprite>().color = kOn;
        co_await engine::wait(kBeat);
        object().require<engine::Sprite>().color = kOff;
    }
}

void BlinkEffect::start() {
    start_routine(blinkEffect());
}

engine::Routine BlinkEffect::blinkEffect() {
    for (;;) {
        object().require<engine::Sprite>().color = kOff;
        time = world().random01();
        co_await engine::wait(time);
        object().require<engine::Sprite>().color = kOn;
        time = world().random01();
        co_await engine::wait(time);
    }
}

} // namespace game
