// WholeRunHeadless: the scripted child plays the whole run, menu to finale and home, on the
// headless platform with the fixed 1/60 s step and nothing drawn, as `storygame --autoplay
// --headless` plays it: the CPU a headless run costs, most of it the child's looking about.
#include "engine/build_table.hpp"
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
        for (frames = 0; frames < 60L * 60 * 20; ++frames) {
            child.tick();
            if (child.finished()) break;
            platform.recording_audio().advance(1.0 / 60);
            world.step(1.f / 60);
        }
        if (!child.finished()) state.SkipWithError("the run did not come home");
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(WholeRunHeadless)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
