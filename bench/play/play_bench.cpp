// storygame_play_bench: the scripted child plays the whole run, menu to finale and home, and every
// frame is drawn offscreen by the software renderer, as the window on it draws. For each build
// index it reports the frame that loads the scene and draws it first, the frames after it (median,
// 99th percentile, longest, how many over 16.7 ms), the rasters and labels made after that first
// frame, the heap allocations of those frames and the raster memory held.
//
//   storygame_play_bench [--size WxH] [--smooth] [--now]
//
// As a window does, it makes art ahead of need on the worker (the next scene's while this one
// plays, art held hidden, drawings come to rest); --now makes everything in the frame that needs
// it instead, as it was before.
//
// A frame here is the child's look, the world's step, the draw list and the drawing; the window's
// present (copying the frame to the display) is not in it.
#include "bench/support/allocations.hpp"
#include "engine/build_table.hpp"
#include "engine/frame_loop.hpp"
#include "game/autoplay/autoplayer.hpp"
#include "game/register.hpp"
#include "game/run.hpp"
#include "game/shared/hint_hand.hpp"
#include "platform/headless/headless.hpp"
#include "platform/sdl/libraries.hpp"
#include "platform/sdl/offscreen.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr float kStep = 1.f / 60;
constexpr std::chrono::microseconds kFrame{16'667};
constexpr double kBudgetMs = 1000.0 / 60;
constexpr long kMostFrames = 60L * 60 * 20; // the run takes under three minutes of game time

struct Scene {
    std::string layout;
    int visits = 0;
    double first_ms = 0;           // the longest first frame over the visits, the start's aside
    std::vector<double> frames_ms; // every later frame
    std::uint64_t new_rasters = 0; // rasters and labels made after a first frame
    std::uint64_t allocations = 0; // in the later frames
    long allocating_frames = 0;    // later frames that allocated at all
    std::size_t most_raster_bytes = 0;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

int usage() {
    std::fprintf(stderr, "usage: storygame_play_bench [--size WxH] [--smooth] [--now]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    sdl::heap_for_rasters(); // as the game's own
    int width = 1280, height = 720;
    bool smooth = false, ahead = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)
                return usage();
        } else if (std::strcmp(argv[i], "--smooth") == 0) {
            smooth = true;
        } else if (std::strcmp(argv[i], "--now") == 0) {
            ahead = false;
        } else {
            return usage();
        }
    }

    sdl::Libraries libraries(0);
    game::register_types();
    game::start_new_run();
    headless::Platform platform;
    platform.size = {static_cast<float>(width), static_cast<float>(height)};
    engine::World world(platform);
    const std::string scenes = std::string(STORYGAME_ASSETS) + "/scenes";
    const engine::BuildTable table = engine::BuildTable::load(scenes + "/build.json");
    world.set_scene_source(engine::scene_source(table, scenes));
    game::HintHand::add_to(world); // as every run of the game has it
    sdl::Offscreen screen(
        width, height, sdl::AssetDirs::under(STORYGAME_ASSETS), [](std::string_view) {}, smooth);
    sdl::Renderer& renderer = screen.renderer();
    renderer.work_ahead(ahead);
    const auto made = [&] { return renderer.textures().rasterised() + renderer.labels().rendered(); };

    game::AutoPlayer child(world, [&](const engine::InputEvent& e) { platform.push(e); });
    std::map<int, Scene> by_index;
    std::vector<int> order;
    engine::FrameLoop loop(world);
    if (ahead) loop.prepare_ahead();
    using Clock = std::chrono::steady_clock;

    world.load_scene_now(0);
    bool first = true;
    double start_ms = -1; // the first frame of the run
    long frames = 0;
    for (; frames < kMostFrames && !world.quit_requested(); ++frames) {
        const std::uint64_t allocations_before = bench::allocations();
        const std::uint64_t made_before = made();
        const auto t0 = Clock::now();
        child.tick();
        if (child.finished()) break;
        const int before = world.scene_index();
        platform.advance(kStep);
        loop.frame(kStep);
        screen.draw(loop.drawn());
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        // The worker works in real time: while it has work, a frame takes its 60th of a second, as
        // in a window.
        if (renderer.textures().ahead_pending() != 0) std::this_thread::sleep_until(t0 + kFrame);

        const int index = world.scene_index();
        first = first || index != before;
        auto [it, fresh] = by_index.try_emplace(index);
        Scene& s = it->second;
        if (fresh) {
            s.layout = table.layout(index);
            order.push_back(index);
        }
        s.most_raster_bytes = std::max(s.most_raster_bytes, renderer.textures().raster_bytes());
        if (first) {
            ++s.visits;
            if (start_ms < 0)
                start_ms = ms;
            else
                s.first_ms = std::max(s.first_ms, ms);
            first = false;
            continue;
        }
        s.frames_ms.push_back(ms);
        s.new_rasters += made() - made_before;
        const std::uint64_t allocated = bench::allocations() - allocations_before;
        s.allocations += allocated;
        s.allocating_frames += allocated != 0;
    }
    if (!child.finished()) {
        std::fprintf(stderr, "storygame_play_bench: the run did not come home\n");
        return 1;
    }

    std::printf("whole run drawn at %dx%d (%s turns, art %s): %ld frames, %.1f s of play\n\n", width, height,
                smooth ? "smooth" : "crisp", ahead ? "made ahead" : "made when needed", frames, world.time());
    std::printf("%-5s %-12s %9s %8s %8s %8s %8s %12s %12s %9s\n", "index", "layout", "first ms", "p50 ms",
                "p99 ms", "max ms", ">16.7ms", "new rasters", "allocations", "raster MB");
    double worst_first = 0, worst_after = 0;
    std::vector<double> all;
    for (int index : order) {
        const Scene& s = by_index[index];
        const double mx = s.frames_ms.empty() ? 0 : *std::max_element(s.frames_ms.begin(), s.frames_ms.end());
        const auto over =
            std::count_if(s.frames_ms.begin(), s.frames_ms.end(), [](double v) { return v > kBudgetMs; });
        std::printf("%-5d %-12s %9.1f %8.2f %8.2f %8.2f %8ld %12llu %6llu in %3ld %9.1f\n", index,
                    s.layout.c_str(), s.first_ms, percentile(s.frames_ms, 0.5), percentile(s.frames_ms, 0.99),
                    mx, static_cast<long>(over), static_cast<unsigned long long>(s.new_rasters),
                    static_cast<unsigned long long>(s.allocations), s.allocating_frames,
                    static_cast<double>(s.most_raster_bytes) / (1 << 20));
        worst_first = std::max(worst_first, s.first_ms);
        worst_after = std::max(worst_after, mx);
        all.insert(all.end(), s.frames_ms.begin(), s.frames_ms.end());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("\nthe start's frame %.1f ms; longest first frame %.1f ms after it; after the first frames: "
                "p50 %.2f, p99 %.2f, longest %.2f ms; "
                "peak RSS %.1f MB\n",
                start_ms, worst_first, percentile(all, 0.5), percentile(all, 0.99), worst_after,
                static_cast<double>(usage.ru_maxrss) / 1024);
    return 0;
}
