// The frame loop on a window: poll (inside the world's step), step by the real frame time,
// build the draw list, present.
#include "app/window_run.hpp"

#include "app/assets_root.hpp"
#include "app/game_setup.hpp"
#include "app/usage_error.hpp"
#include "engine/draw_list.hpp"
#include "game/autoplay/autoplayer.hpp"
#include "platform/sdl/window_platform.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace app {

namespace {
constexpr double kLongestStep = 0.1;         // a stall (a dragged window, a breakpoint) is not a leap
constexpr double kShortestFrame = 1.0 / 240; // without vsync, don't spin a core
} // namespace

int run_window(const Options& o) {
    const std::string root = find_assets_root();
    sdl::WindowPlatform platform(sdl::AssetDirs::under(root), 1280, 720, "Shopping Day");
    engine::World world(platform);
    const engine::BuildTable table = prepare_world(world, root);
    if (!o.trace.empty() && !world.trace().open(o.trace)) throw UsageError("--trace: cannot write " + o.trace);
    std::optional<game::AutoPlayer> child;
    if (o.autoplay) {
        child.emplace(world, [&](const engine::InputEvent& e) { platform.inject(e); });
        child->on_scene = [&](int index) {
            std::printf("scene %d: %s\n", index, table.layout(index).c_str());
            std::fflush(stdout);
        };
    }
    world.load_scene_now(0);

    engine::DrawList list;
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (!world.quit_requested() && !(child && child->finished())) {
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last) / ticks;
        if (dt < kShortestFrame) {
            SDL_Delay(static_cast<Uint32>((kShortestFrame - dt) * 1000) + 1);
            now = SDL_GetPerformanceCounter();
            dt = static_cast<double>(now - last) / ticks;
        }
        last = now;
        if (child) child->tick();
        world.step(static_cast<float>(std::min(dt, kLongestStep)));
        engine::build_draw_list(world, list);
        platform.present(list);
    }
    return 0;
}

} // namespace app
