/*
 * Compares the object's position with the previous update's to choose between the standing drawing
 * and the current walking one.
 */
#include "game/effects/walk_cycle.hpp"

#include "engine/sprite.hpp"

#include <cmath>

namespace game {

void WalkCycle::start() {
    last_ = transform().position();
}

double WalkCycle::quiet_for() const {
    const auto* sprite = object().get<engine::Sprite>();
    const bool standing = steps.empty() || !sprite || sprite->image == stand;
    // Until the standing drawing is showing, 0 asks for another update to put it there.
    return standing && transform().position() == last_ ? kForever : 0;
}

void WalkCycle::update(float) {
    const engine::Vec3 now = transform().position();
    const float moved = std::hypot(now.x - last_.x, now.y - last_.y);
    last_ = now;
    auto& sprite = object().require<engine::Sprite>();
    // The empty check also guards the modulo and the index below.
    if (moved < 1e-4f || steps.empty()) {
        travelled_ = 0;
        sprite.image = stand;
        return;
    }
    travelled_ += moved;
    if (travelled_ >= stride) {
        // The surplus is dropped: at stride 0.3, three moves of 0.125 make 0.375 and advance one
        // drawing.
        travelled_ = 0;
        step_ = (step_ + 1) % steps.size();
    }
    sprite.image = steps[step_];
}

} // namespace game
