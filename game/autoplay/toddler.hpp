// A small child let loose on the screen, to measure what chance does to the grown-ups' gate:
// taps, holds of up to 5 s, slides, and several fingers at once, at random places and times, at
// the pace of a toddler mashing the glass; some touches go for something that answers (a
// button, the ring, a dot), and each child has its own habit of using one hand or two. bench/gate plays
// thousands of two-minute sessions of it on the menu; a test plays a few.
#pragma once

#include "engine/platform.hpp"
#include "engine/world.hpp"

#include <functional>
#include <random>
#include <vector>

namespace game {

class Toddler {
  public:
    static constexpr double kLongestHold = 5;
    static constexpr int kMostFingers = 4;

    Toddler(unsigned seed, std::function<void(const engine::InputEvent&)> push);
    // One frame of `dt` seconds on the world's screen: fingers come down, move and lift.
    void frame(double dt, const engine::World& world);
    // Lifts every finger still down.
    void lift_all();

  private:
    struct Finger {
        int id;
        double left; // seconds until it lifts
        engine::Vec2 at, to;
        double speed; // pixels a second towards `to`; 0 holds still
    };
    void touch(const engine::World& world);

    std::mt19937 rng_;
    double while_holding_; // touches a second while another finger holds: this child's habit
    std::function<void(const engine::InputEvent&)> push_;
    std::vector<Finger> fingers_;
    engine::Vec2 last_{};
    int next_id_ = 0;
};

// What chance did in a session, counted as it happened.
struct ChanceCounts {
    long gate_opened = 0;  // the corner touched: the gate came up
    long ring_filled = 0;  // the ring held full: the dots began to show
    long dots_shown = 0;   // the dots all shown: taps would now count
    long panel_opened = 0; // the gate passed
    long switches = 0;     // a choice of the panel changed
    ChanceCounts& operator+=(const ChanceCounts& o);
};

// Plays `seconds` of the toddler on the world as it stands, calling `step` for each frame of
// 1/60 s, and counts what the gate and the panel went through.
ChanceCounts play_chance(engine::World& world, Toddler& toddler, double seconds,
                         const std::function<void()>& step);

} // namespace game
