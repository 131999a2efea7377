/*
 * Shows a clip by turning one running clock into a frame index: play() rewinds it, update()
 * advances it and changes the sprite's image, and quiet_for() tells how long that image will
 * stand.
 */
#include "engine/animator.hpp"

#include "engine/sprite.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void SpriteAnimator::start() {
    if (play_on_start) play();
}

void SpriteAnimator::play() {
    playing_ = true;
    clock_ = 0;
    frame_ = 0;
    if (auto* s = object().get<Sprite>(); s && !frames.empty()) s->image = frames[0];
}

double SpriteAnimator::quiet_for() const {
    if (!playing_ || frames.empty() || fps <= 0) return kForever;
    // With fps 8 and the clock at 0.3, floor(2.4) + 1 is 3, so 3 / 8 - 0.3 leaves 0.075 seconds.
    return std::max(0.0, (std::floor(static_cast<double>(clock_) * fps) + 1) / fps - clock_);
}

void SpriteAnimator::update(float dt) {
    if (!playing_ || frames.empty() || fps <= 0) return;
    clock_ += dt;
    const int frame = static_cast<int>(clock_ * fps) % static_cast<int>(frames.size());
    if (frame == frame_) return;
    frame_ = frame;
    if (auto* s = object().get<Sprite>()) s->image = frames[static_cast<std::size_t>(frame)];
}

} // namespace engine
