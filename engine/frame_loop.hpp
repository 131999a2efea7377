// The one frame loop of every run, in a window, in a browser page or headless, and of the tests,
// benchmarks and fuzz targets. The platform paces it (Platform::run_frames); each frame the run's
// own hooks go first (input from a script or the scripted child), then the world steps
// (World::step keeps the order within a frame) by the frame's time, at most kLongestStep, then
// the stage is drawn and presented, then the after hook runs. A frame that changed nothing, after
// a step that did nothing but let time pass, tells the platform how long the world will stay as
// it is (World::quiet_for), and a window sleeps until then or until input; the frame after such
// a rest steps the world by the whole time slept.
#pragma once

#include "engine/draw_list.hpp"
#include "engine/scenes_ahead.hpp"
#include "engine/world.hpp"

#include <functional>
#include <memory>

namespace engine {

class FrameLoop {
  public:
    // A stall (a dragged window, a breakpoint, a page in the background) is not a leap in the
    // story: a frame steps the world by at most this many seconds.
    static constexpr double kLongestStep = 0.1;
    // A rest shorter than this is not worth a sleep of its own: the next frame comes as soon.
    static constexpr double kShortestRest = 2.0 / 60;

    // A hook returning false ends the run: `before_step` before this frame steps, `after_step`
    // once this frame is drawn.
    using Hook = std::function<bool()>;

    explicit FrameLoop(World& world) : world_(world) {}

    Hook before_step, after_step;

    // Returns when a hook ends the run or the game quits.
    void run();
    // One frame of `dt` seconds, as run() plays each; false when the run is to end there. Tests,
    // benchmarks and fuzz targets that step on their own call this with the platform's step.
    bool frame(double dt);
    // What the last frame drew.
    const DrawList& drawn() const { return list_; }
    // From now on each frame's list carries the scenes that may come next (ScenesAhead), for a
    // renderer to make their art ahead. A run that draws (a window, a page, the play benchmark)
    // wants it; one that draws once, or never, does not.
    void prepare_ahead() { ahead_ = std::make_unique<ScenesAhead>(world_); }
    const ScenesAhead* ahead() const { return ahead_.get(); }

  private:
    World& world_;
    double rest_ = 0; // the sleep the platform took on after the last frame
    DrawList list_;
    std::unique_ptr<ScenesAhead> ahead_;
};

} // namespace engine
