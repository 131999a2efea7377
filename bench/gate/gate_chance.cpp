// What chance does to the grown-ups' gate: thousands of sessions of a toddler's random play
// (game/autoplay/toddler.hpp: taps, holds up to 5 s, slides, several fingers) on the real menu,
// each of two minutes of game time on a fresh world with its own seed, counting how often the
// gate came up, its ring filled, its dots were all shown and the panel behind it opened. The
// sessions are shared among processes, one a core.
//
//   storygame_gate_chance [--sessions N] [--seconds S] [--jobs J] [--seed S] [--open]
//
// --open starts every session with the gate already up, as if the corner had just been touched.
#include "engine/build_table.hpp"
#include "engine/frame_loop.hpp"
#include "engine/layout.hpp"
#include "engine/world.hpp"
#include "game/autoplay/toddler.hpp"
#include "game/register.hpp"
#include "game/run.hpp"
#include "game/shared/grownups.hpp"
#include "game/shared/settings.hpp"
#include "platform/headless/headless.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Args {
    long sessions = 10000;
    double seconds = 120;
    int jobs = 0;
    unsigned seed = 1;
    bool open = false;
};

game::ChanceCounts session(long index, const Args& a) {
    headless::Platform platform;
    engine::World world(platform);
    engine::FrameLoop loop(world);
    game::start_new_run();
    game::Settings::Instance().forget();
    world.set_scene_source(engine::scene_source(std::string(STORYGAME_ASSETS) + "/scenes"));
    const unsigned seed = a.seed * 1'000'003u + static_cast<unsigned>(index);
    world.seed(seed);
    world.load_scene_now(0);
    const auto step = [&] {
        platform.advance(headless::kFixedStep);
        loop.frame(headless::kFixedStep);
        // The child stays before the menu: Play, which would take it into the story, brings it back.
        if (world.scene_index() != 0) world.load_scene_now(0);
    };
    for (int i = 0; i < 210; ++i) step(); // the intro is in, as a child would find it
    if (a.open) game::GrownUpsGate::ask(world, [&world] { game::GrownUpsPanel::open(world); });
    game::Toddler toddler(seed ^ 0x5eed, [&](const engine::InputEvent& e) { platform.push(e); });
    return game::play_chance(world, toddler, a.seconds, step);
}

Args parse(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (flag == "--open") {
            a.open = true;
            continue;
        }
        if (!value) {
            std::fprintf(stderr, "gate_chance: %s needs a value\n", flag.c_str());
            std::exit(2);
        }
        ++i;
        if (flag == "--sessions")
            a.sessions = std::atol(value);
        else if (flag == "--seconds")
            a.seconds = std::atof(value);
        else if (flag == "--jobs")
            a.jobs = std::atoi(value);
        else if (flag == "--seed")
            a.seed = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        else {
            std::fprintf(stderr, "gate_chance: unknown option %s\n", flag.c_str());
            std::exit(2);
        }
    }
    if (a.jobs <= 0) a.jobs = static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    return a;
}

} // namespace

int main(int argc, char** argv) {
    const Args a = parse(argc, argv);
    game::register_types();
    const auto began = std::chrono::steady_clock::now();
    std::vector<std::pair<pid_t, int>> workers;
    for (int j = 0; j < a.jobs; ++j) {
        int fds[2];
        if (::pipe(fds) != 0) return 1;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            game::ChanceCounts sum;
            for (long k = j; k < a.sessions; k += a.jobs) sum += session(k, a);
            ::write(fds[1], &sum, sizeof sum);
            ::_exit(0);
        }
        ::close(fds[1]);
        workers.emplace_back(pid, fds[0]);
    }
    game::ChanceCounts total;
    for (const auto& [pid, fd] : workers) {
        game::ChanceCounts part;
        if (::read(fd, &part, sizeof part) != static_cast<ssize_t>(sizeof part)) {
            std::fprintf(stderr, "gate_chance: a worker failed\n");
            return 1;
        }
        total += part;
        ::close(fd);
        ::waitpid(pid, nullptr, 0);
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("%ld sessions of %.0f s%s, seed %u, %d processes, %.0f s\n", a.sessions, a.seconds,
                a.open ? " with the gate up at the start" : " in the menu", a.seed, a.jobs, took);
    std::printf("gate opened    %ld\nring filled    %ld\ndots shown     %ld\npanel opened   %ld\n"
                "switches moved %ld\n",
                total.gate_opened, total.ring_filled, total.dots_shown, total.panel_opened, total.switches);
    return total.panel_opened == 0 ? 0 : 1;
}
