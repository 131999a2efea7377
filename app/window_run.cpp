// The frame loop on a window: poll (inside the world's step), step by the real frame time,
// build the draw list, present.
#include "app/window_run.hpp"

#include "app/assets_root.hpp"
#include "app/game_setup.hpp"
#include "engine/draw_list.hpp"
#include "platform/sdl/window_platform.hpp"

#include <algorithm>

namespace app {

namespace {
constexpr double kLongestStep = 0.1;         // a stall (a dragged window, a breakpoint) is not a leap
constexpr double kShortestFrame = 1.0 / 240; // without vsync, don't spin a core
} // namespace

int run_window() {
    const std::string root = find_assets_root();
    sdl::WindowPlatform platform(sdl::AssetDirs::under(root), 1280, 720, "Shopping Day");
    engine::World world(platform);
    prepare_world(world, root);
    world.load_scene_now(0);

    engine::DrawList list;
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (!world.quit_requested()) {
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last) / ticks;
        if (dt < kShortestFrame) {
            SDL_Delay(static_cast<Uint32>((kShortestFrame - dt) * 1000) + 1);
            now = SDL_GetPerformanceCounter();
            dt = static_cast<double>(now - last) / ticks;
        }
        last = now;
        world.step(static_cast<float>(std::min(dt, kLongestStep)));
        engine::build_draw_list(world, list);
        platform.present(list);
    }
    return 0;
}

} // namespace app
