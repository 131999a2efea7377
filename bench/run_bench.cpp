// WholeRunHeadless: the scripted child plays the whole run, menu to finale and home, on the
// headless platform with the fixed 1/60 s step, through the game's frame loop, as `storygame
// --autoplay --headless` plays it (each frame's draw list built, nothing rasterised): the CPU a
// headless run costs, most of it the child's looking about.
#include "engine/build_table.hpp"
#include "engine/frame_loop.hpp"
#include "engine/world.hpp"
#include "game/autoplay/autoplayer.hpp"
#include "game/register.hpp"
#include "game/run.hpp"
#include "platform/headless/headless.hpp"

#include <benchmark/benchmark.h>

namespace {

void WholeRunHeadless(benchmark::State& state) {
    game::register_types();
    const std::string scenes = std::string(STORYGAME_ASSETS) + "/scenes";
    long frames = 0;
    for (auto _ : state) {
        game::start_new_run();
        headless::Platform platform;
        engine::World world(platform);
        world.set_scene_source(engine::scene_source(scenes));
        game::AutoPlayer child(world, [&](const engine::InputEvent& e) { platform.push(e); });
        world.load_scene_now(0);
        engine::FrameLoop loop(world);
        frames = 0;
        loop.before_step = [&] {
            if (child.finished() || frames++ >= 60L * 60 * 20) return false;
            child.tick();
            return true;
        };
        loop.run();
        if (!child.finished()) state.SkipWithError("the run did not come home");
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(WholeRunHeadless)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
