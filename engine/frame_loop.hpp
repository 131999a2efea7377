// The one frame loop of every run, in a window, in a browser page or headless. The platform
// paces it (Platform::run_frames); each frame the run's own hooks go first (input from a script
// or the scripted child), then the world steps (World::step keeps the order within a frame),
// then the stage is drawn.
#pragma once

#include "engine/draw_list.hpp"
#include "engine/world.hpp"

#include <functional>

namespace engine {

class FrameLoop {
  public:
    // A hook returning false ends the run: `before_step` before this frame steps, `after_step`
    // once this frame is drawn.
    using Hook = std::function<bool()>;

    explicit FrameLoop(World& world) : world_(world) {}

    Hook before_step, after_step;

    // Returns when a hook ends the run or the game quits.
    void run();

  private:
    bool frame(double dt);

    World& world_;
    DrawList list_;
};

} // namespace engine
