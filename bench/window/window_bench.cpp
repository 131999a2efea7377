// storygame_window_bench: the game in a window, as `storygame --autoplay` plays it, measured frame
// by frame with the process's every allocation counted (bench/support/allocations.hpp). It reports
// the frames after the first (the start): the longest, the 99th percentile and how many took over
// 16.7 ms, each from the frame's beginning to its present; the first frame's present after the
// window was made (the menu loaded, rasterised and drawn); and the heap allocations of the frames
// with no event in them (no input, no scene load), split by where they were made: in handing the
// frame to the window (X11's reply), on other threads (the worker), on the main thread in frames
// with work ahead (a scene to come read, art rasterised or made a texture, labels rendered ahead)
// and in the other frames, which should make none; with --sites the call sites of those other
// frames' allocations (the handing over among them). Left
// alone (--idle), it also prints the share of a core the process used from 5 s after the start
// (its every thread, as the system counts it), how many of those frames were drawn at all, and
// how many frames ran at all.
//
//   storygame_window_bench [--size WxH] [--idle SECONDS [--scene INDEX | --card] [--focus]]
//                          [--sites] [--now] [--long [MS]]
//
// --idle leaves the menu (or the scene at build index INDEX, loaded at once) alone for that long
// instead of playing the whole run; --card has the scripted child press Play and then leave the
// game alone: scene 1 waits under the ad card that opens with it, the world standing still
// behind it, and the seconds count from there. --focus presses Tab first, so the keyboard focus
// shows. The seconds are of the run's clock, which goes on while a card holds the world's. As the
// game's window does, art is made ahead of need on the worker; --now makes it in the frame that
// needs it. --long lists every frame over 16.7 ms (or MS): when, in which scene, the time of its step,
// of its drawing and present and of the present's handing the pixels to the window, the rasters
// it made itself (not on the worker), the labels it rendered as they showed (not ahead), the
// pixels it damaged, and how often the main thread waited (for the window's reply, a lock) and
// was preempted (its CPU given to another thread) within it.
#include "bench/support/allocations.hpp"
#include "engine/build_table.hpp"
#include "engine/frame_loop.hpp"
#include "game/autoplay/autoplayer.hpp"
#include "game/register.hpp"
#include "game/run.hpp"
#include "platform/sdl/libraries.hpp"
#include "platform/sdl/raster_store.hpp"
#include "platform/sdl/window_platform.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: storygame_window_bench [--size WxH] [--idle SECONDS [--scene INDEX | --card] "
                 "[--focus]] [--sites] [--now] [--long [MS]]\n");
    return 2;
}

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The window, with the time of its drawing and present taken, and the time and allocations of its
// handing the frame to the window.
class TimedWindow : public sdl::WindowPlatform {
  public:
    using WindowPlatform::WindowPlatform;
    void present(const engine::DrawList& list) override {
        const Clock::time_point t0 = Clock::now();
        sending_ms = 0;
        sending_allocations = 0;
        WindowPlatform::present(list);
        present_ms = ms_between(t0, Clock::now());
    }
    double present_ms = 0, sending_ms = 0;
    std::uint64_t sending_allocations = 0;

  protected:
    void send(const std::vector<SDL_Rect>& damage) override {
        const Clock::time_point t0 = Clock::now();
        const std::uint64_t before = bench::allocations_here();
        WindowPlatform::send(damage);
        sending_allocations = bench::allocations_here() - before;
        sending_ms = ms_between(t0, Clock::now());
    }
};

// Allocations of the frames with no event, by where they were made: a count and the frames that
// made any.
struct Tally {
    std::uint64_t allocations = 0;
    long frames = 0;
    void add(std::uint64_t n) {
        allocations += n;
        frames += n != 0;
    }
};

// A frame over the budget, as --long lists it.
struct LongFrame {
    long frame;
    double t;
    int scene;
    double ms, present_ms, sending_ms;
    std::uint64_t rasters, labels;
    long damage;
    long waits, preempted;
};

// The main thread's switches off its CPU so far: those it asked for (waiting, sleeping) and those
// the system made (another thread given the CPU).
struct Switches {
    long waits = 0, preempted = 0;
    static Switches now() {
        rusage u{};
        getrusage(RUSAGE_THREAD, &u);
        return {u.ru_nvcsw, u.ru_nivcsw};
    }
};

// Seconds of CPU the process has used, on every thread.
double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

constexpr double kSettle = 5; // seconds after the start before the CPU is counted

} // namespace

int main(int argc, char** argv) {
    sdl::heap_for_rasters(); // as the game's own
    int width = 1280, height = 720;
    double idle = 0;
    int scene = 0;
    bool sites = false, focus = false, ahead = true, card = false, long_frames = false;
    double long_ms = 1000.0 / 60; // what --long lists
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)
                return usage();
        } else if (std::strcmp(argv[i], "--idle") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%lf", &idle) != 1 || idle <= 0) return usage();
        } else if (std::strcmp(argv[i], "--scene") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d", &scene) != 1 || scene < 0) return usage();
        } else if (std::strcmp(argv[i], "--card") == 0) {
            card = true;
        } else if (std::strcmp(argv[i], "--focus") == 0) {
            focus = true;
        } else if (std::strcmp(argv[i], "--sites") == 0) {
            sites = true;
        } else if (std::strcmp(argv[i], "--now") == 0) {
            ahead = false;
        } else if (std::strcmp(argv[i], "--long") == 0) {
            long_frames = true;
            if (i + 1 < argc && std::sscanf(argv[i + 1], "%lf", &long_ms) == 1) ++i;
        } else {
            return usage();
        }
    }
    if ((scene != 0 || focus || card) && idle == 0) return usage();
    if (card && scene != 0) return usage();
    game::register_types();
    game::start_new_run();
    const std::string root = STORYGAME_ASSETS;
    sdl::AssetDirs dirs = sdl::AssetDirs::under(root);
    dirs.rasters = sdl::default_raster_folder(); // as the game keeps its first frame's
    TimedWindow platform(dirs, width, height, "Shopping Day");
    sdl::Renderer& renderer = platform.renderer();
    const Clock::time_point window_made = Clock::now();
    double first_ms = 0;
    engine::World world(platform);
    const engine::BuildTable table = engine::BuildTable::load(root + "/scenes/build.json");
    world.set_scene_source(engine::scene_source(table, root + "/scenes"));
    std::optional<game::AutoPlayer> child;
    if (idle == 0 || card) child.emplace(world, [&](const engine::InputEvent& e) { platform.inject(e); });
    const bool whole_run = idle == 0;
    if (scene >= table.size()) return usage();
    if (focus) {
        platform.inject({.kind = engine::InputEvent::Kind::KeyDown, .key = engine::Key::Tab});
        platform.inject({.kind = engine::InputEvent::Kind::KeyUp, .key = engine::Key::Tab});
    }
    engine::FrameLoop loop(world);
    platform.work_ahead(ahead);
    if (ahead) loop.prepare_ahead();

    std::vector<double> frames_ms;
    frames_ms.reserve(60 * 60 * 10);
    long quiet = 0, quiet_allocating = 0, quiet_idle = 0;
    std::uint64_t quiet_allocations = 0, all_allocations = 0;
    Tally sent, elsewhere, ahead_made, idle_made; // in the frames with no event
    bool input = false;
    world.set_input_listener([&](const engine::InputEvent&) { input = true; });
    Clock::time_point began, settled;
    double settled_cpu = -1;
    long settled_frames = 0, settled_drawn = 0;
    std::uint64_t allocations_before = 0;
    std::uint32_t loads_before = 0;
    double left_alone = 0; // the run time from which the game is left alone
    std::uint64_t rasters_before = 0, labels_before = 0;
    Switches switches_before;
    std::uint64_t here_before = 0, made_before = 0, rendered_before = 0;
    std::uint32_t ahead_serial_before = 0;
    std::size_t pending_before = 0;
    // Whether the frame did work ahead: a scene that may come next read, art sent to the worker,
    // on its way or made a texture, labels rendered ahead.
    const auto ahead_serial = [&] { return loop.ahead() ? loop.ahead()->serial() : 0; };
    const auto worked_ahead = [&] {
        return pending_before != 0 || renderer.textures().ahead_pending() != 0 ||
               renderer.textures().rasterised() != made_before ||
               renderer.labels().rendered() != rendered_before || ahead_serial() != ahead_serial_before;
    };
    std::vector<LongFrame> longs;
    loop.before_step = [&] {
        if (child && child->finished()) return false;
        // With --card the child has done its part once scene 1 is on, under the card.
        if (card && child && world.scene_index() == 1) {
            child.reset();
            left_alone = world.run_time();
        }
        const double alone = card && child ? 0 : world.run_time() - left_alone;
        if (!whole_run && alone >= idle) return false;
        began = Clock::now();
        if (settled_cpu < 0 && alone >= kSettle) {
            settled = began;
            settled_cpu = cpu_seconds();
        }
        allocations_before = bench::allocations();
        loads_before = world.scene_loads();
        rasters_before = renderer.textures().rasterised_here();
        labels_before = renderer.labels().rendered() - renderer.labels().rendered_ahead();
        switches_before = Switches::now();
        here_before = bench::allocations_here();
        made_before = renderer.textures().rasterised();
        rendered_before = renderer.labels().rendered();
        ahead_serial_before = ahead_serial();
        pending_before = renderer.textures().ahead_pending();
        input = false;
        if (child && !world.suspended()) child->tick();
        return true;
    };
    bool first = true;
    loop.after_step = [&] {
        const double ms = ms_between(began, Clock::now());
        const std::uint64_t made = bench::allocations() - allocations_before;
        const std::uint64_t made_here = bench::allocations_here() - here_before;
        const bool event = input || world.scene_loads() != loads_before;
        const bool worked = worked_ahead();
        if (!first) {
            frames_ms.push_back(ms);
            if (ms > long_ms) {
                long damage = 0;
                for (const SDL_Rect& r : renderer.damage()) damage += static_cast<long>(r.w) * r.h;
                const Switches switches = Switches::now();
                longs.push_back(
                    {static_cast<long>(frames_ms.size()), world.time(), world.scene_index(), ms,
                     platform.present_ms, platform.sending_ms,
                     renderer.textures().rasterised_here() - rasters_before,
                     renderer.labels().rendered() - renderer.labels().rendered_ahead() - labels_before,
                     damage, switches.waits - switches_before.waits,
                     switches.preempted - switches_before.preempted});
            }
            all_allocations += made;
            if (!event) {
                ++quiet;
                quiet_allocating += made != 0;
                quiet_allocations += made;
                sent.add(platform.sending_allocations);
                elsewhere.add(made - made_here);
                (worked ? ahead_made : idle_made).add(made_here - platform.sending_allocations);
                quiet_idle += !worked;
            }
        }
        if (first) first_ms = std::chrono::duration<double, std::milli>(Clock::now() - window_made).count();
        first = false;
        if (settled_cpu >= 0) {
            ++settled_frames;
            settled_drawn += platform.presented();
        }
        bench::end_frame(!event && !worked);
        return true;
    };
    world.load_scene_now(scene);
    if (sites) bench::note_sites(true);
    loop.run();
    bench::note_sites(false);

    std::sort(frames_ms.begin(), frames_ms.end());
    const auto over =
        std::count_if(frames_ms.begin(), frames_ms.end(), [](double v) { return v > 1000.0 / 60; });
    const double p99 =
        frames_ms.empty() ? 0 : frames_ms[static_cast<std::size_t>(0.99 * (frames_ms.size() - 1) + 0.5)];
    const std::string what = whole_run    ? "the whole run"
                             : card       ? "scene 1 waiting under the ad card"
                             : scene == 0 ? "the menu idle"
                                          : "build index " + std::to_string(scene) + " idle";
    std::printf("window %dx%d, %s%s: %zu frames after the first, %.1f s of play\n", width, height,
                what.c_str(), focus ? " with the focus shown" : "", frames_ms.size(), world.time());
    std::printf("first frame presented %.1f ms after the window was made\n", first_ms);
    std::printf("frames: longest %.2f ms, p99 %.2f ms, %ld over 16.7 ms\n",
                frames_ms.empty() ? 0 : frames_ms.back(), p99, static_cast<long>(over));
    std::printf("allocations: %llu in all those frames; %llu in %ld of the %ld frames with no event\n",
                static_cast<unsigned long long>(all_allocations),
                static_cast<unsigned long long>(quiet_allocations), quiet_allocating, quiet);
    std::printf(
        "  of those, handing frames to the window: %llu in %ld frames; on other threads (the worker): "
        "%llu in %ld frames; on the main thread, in frames with work ahead (a scene to come read, "
        "art rasterised or made textures, labels rendered ahead): %llu in %ld frames; in the "
        "others: %llu in %ld of %ld frames\n",
        static_cast<unsigned long long>(sent.allocations), sent.frames,
        static_cast<unsigned long long>(elsewhere.allocations), elsewhere.frames,
        static_cast<unsigned long long>(ahead_made.allocations), ahead_made.frames,
        static_cast<unsigned long long>(idle_made.allocations), idle_made.frames, quiet_idle);
    if (!whole_run && settled_cpu >= 0) {
        const double wall = std::chrono::duration<double>(Clock::now() - settled).count();
        std::printf(
            "cpu: %.2f%% of a core from %.0f s on; %ld of those %ld frames drawn, %.1f frames a second\n",
            100 * (cpu_seconds() - settled_cpu) / wall, kSettle, settled_drawn, settled_frames,
            static_cast<double>(settled_frames) / wall);
    }
    if (long_frames)
        for (const LongFrame& f : longs)
            std::printf("frame %ld at %.2f s, build index %d: %.2f ms, %.2f of them drawing and presenting, "
                        "%.2f sending to the window; %llu rasters made in it, %llu labels rendered as they "
                        "showed; %ld pixels damaged; the thread waited %ld times and was preempted %ld "
                        "times\n",
                        f.frame, f.t, f.scene, f.ms, f.present_ms, f.sending_ms,
                        static_cast<unsigned long long>(f.rasters), static_cast<unsigned long long>(f.labels),
                        f.damage, f.waits, f.preempted);
    if (sites) {
        std::printf("where the frames with no event and no work ahead allocate:\n");
        bench::print_sites(stdout, 40);
    }
    return 0;
}
