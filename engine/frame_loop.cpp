/*
 * Plays frames in which the world steps before its list is built and presented, and the rest the
 * platform then takes on raises the next frame's step limit.
 */
#include "engine/frame_loop.hpp"

#include <algorithm>

namespace engine {

void FrameLoop::run() {
    if (world_.quit_requested()) return;
    world_.platform().run_frames([this](double dt) { return frame(dt); });
}

bool FrameLoop::frame(double dt) {
    // Ending here leaves the list and the rest as the last frame set them.
    if (before_step && !before_step()) return false;
    // A rest is no stall: the world steps by all of it.
    world_.step(static_cast<float>(std::min(dt, kLongestStep + rest_)));
    build_draw_list(world_, list_);
    if (ahead_) {
        ahead_->update();
        list_.ahead = ahead_->lists();
        list_.ahead_serial = ahead_->serial();
    }
    world_.platform().present(list_);
    double quiet = 0;
    // While scenes ahead are still waiting, no rest is asked for.
    if (!world_.stirred() && (!ahead_ || ahead_->waiting().empty())) quiet = world_.quiet_for();
    rest_ = world_.platform().rest(quiet >= kShortestRest ? quiet : 0);
    if (after_step && !after_step()) return false;
    return !world_.quit_requested();
}

} // namespace engine
