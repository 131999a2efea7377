// The rules of the grown-ups' gate, apart from how it looks and how it is touched: what a
// grown-up does to pass it, and what a small child's play does to it. Made so that chance does
// not pass it, without making it harder for a grown-up who means to:
//
// 1. Hold the ring with one finger until it fills (kHoldSeconds). Letting go, sliding off or any
//    other finger on the glass empties it.
// 2. kSequence dots light one after another, in an order drawn afresh each time (no dot twice in
//    a row). A touch while they are showing is too early, and counts as a wrong one.
// 3. Tap the dots in that order. Every touch on the gate counts: one that is not the next dot,
//    on a dot or beside the dots, is wrong.
// 4. After a wrong touch the gate rests (kRestSeconds): nothing reacts, then it starts again
//    from the ring with a new order.
//
// The cross closes the gate at any time. Measured with 10,000 two-minute sessions of random
// toddler play in the menu (bench/gate), none passes it; see the README.
#pragma once

#include <functional>
#include <vector>

namespace game {

class GateRules {
  public:
    static constexpr float kHoldSeconds = 3;
    static constexpr int kDots = 4;
    static constexpr int kSequence = 4;
    static constexpr double kLit = 0.6, kBetween = 0.25; // seconds a dot shows, and the pause after it
    static constexpr double kRestSeconds = 5;
    static constexpr int kNoDot = -1; // a touch on the gate that is not on a dot

    enum class Stage { Closed, Holding, Showing, Repeating, Resting };
    // What a frame or a touch did, for the trace.
    enum class Outcome { Nothing, Filled, Shown, Wrong, Passed, Rested };

    void open();
    void close() { stage_ = Stage::Closed; }

    // Once a frame the gate is open: `on_ring` holds when a finger holds the ring and is still
    // over it, `fingers` is how many touch the glass; `draw` gives a uniform number in [0, 1).
    Outcome frame(double dt, bool on_ring, int fingers, const std::function<float()>& draw);
    // A touch let go on a dot (0 .. kDots-1), or elsewhere on the gate (kNoDot).
    Outcome touched(int dot);
    // Seconds until frame() would next change anything with no finger on the ring: none while
    // the dots show or the ring empties, the rest's end while resting, and otherwise (closed,
    // empty, waiting for the dots) only a touch can.
    double quiet_for() const;

    Stage stage() const { return stage_; }
    float filled() const { return filled_; }
    // The dot lit now while showing, or kNoDot.
    int lit() const;
    // The dots to tap, by number from 0, once the ring is full.
    const std::vector<int>& sequence() const { return sequence_; }

  private:
    void hold_again();
    void rest();

    Stage stage_ = Stage::Closed;
    float filled_ = 0;
    double clock_ = 0; // seconds into the show or the rest
    std::vector<int> sequence_;
    std::size_t next_ = 0;
};

} // namespace game
