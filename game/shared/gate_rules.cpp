/*
 * A state machine moved by two inputs: frame() brings the passing time and the finger on the ring,
 * touched() brings the taps. Each answers with what it did, so that the caller can trace it.
 * clock_, filled_, sequence_ and next_ belong to the current stage, so going back to the ring and
 * going to rest both reset them together. Until open() is called, neither input changes anything.
 */
#include "game/shared/gate_rules.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

void GateRules::open() {
    hold_again();
}

void GateRules::hold_again() {
    stage_ = Stage::Holding;
    filled_ = 0;
    clock_ = 0;
    sequence_.clear();
    next_ = 0;
}

void GateRules::rest() {
    stage_ = Stage::Resting;
    filled_ = 0;
    clock_ = 0;
    sequence_.clear();
    next_ = 0;
}

int GateRules::lit() const {
    if (stage_ != Stage::Showing) return kNoDot;
    // One dot's turn is 0.85 s: at clock_ 1.0 the index is 1 and 0.15 s of its turn have gone, so
    // the second dot is lit.
    const double period = kLit + kBetween;
    const auto shown = static_cast<std::size_t>(clock_ / period);
    return shown < sequence_.size() && std::fmod(clock_, period) < kLit ? sequence_[shown] : kNoDot;
}

GateRules::Outcome GateRules::frame(double dt, bool on_ring, int fingers,
                                    const std::function<float()>& draw) {
    switch (stage_) {
    case Stage::Closed:
    case Stage::Repeating:
        return Outcome::Nothing;
    case Stage::Holding:
        filled_ =
            on_ring && fingers == 1 ? std::min(1.f, filled_ + static_cast<float>(dt) / kHoldSeconds) : 0.f;
        if (filled_ < 1) return Outcome::Nothing;
        stage_ = Stage::Showing;
        clock_ = 0;
        while (sequence_.size() < static_cast<std::size_t>(kSequence)) {
            const int dot = std::min(kDots - 1, static_cast<int>(draw() * kDots));
            if (sequence_.empty() || sequence_.back() != dot) sequence_.push_back(dot);
        }
        return Outcome::Filled;
    case Stage::Showing:
        clock_ += dt;
        if (clock_ < (kLit + kBetween) * static_cast<double>(sequence_.size())) return Outcome::Nothing;
        stage_ = Stage::Repeating;
        return Outcome::Shown;
    case Stage::Resting:
        clock_ += dt;
        if (clock_ < kRestSeconds) return Outcome::Nothing;
        hold_again();
        return Outcome::Rested;
    }
    return Outcome::Nothing;
}

double GateRules::quiet_for() const {
    switch (stage_) {
    case Stage::Closed:
    case Stage::Repeating:
        return std::numeric_limits<double>::infinity();
    case Stage::Holding:
        return filled_ > 0 ? 0 : std::numeric_limits<double>::infinity();
    case Stage::Showing:
        return 0;
    case Stage::Resting:
        return std::max(0.0, kRestSeconds - clock_);
    }
    return 0;
}

GateRules::Outcome GateRules::touched(int dot) {
    // The stage is tested first, so sequence_ is read only while repeating, when next_ is still
    // inside it.
    if (stage_ == Stage::Showing || (stage_ == Stage::Repeating && sequence_[next_] != dot)) {
        rest();
        return Outcome::Wrong;
    }
    // A tap while holding or resting stops here without moving next_.
    if (stage_ != Stage::Repeating || ++next_ < sequence_.size()) return Outcome::Nothing;
    stage_ = Stage::Closed;
    return Outcome::Passed;
}

} // namespace game
