// Costs that grow with the size of a stage rather than with the frame.
//  - Teardown/flat/N: destroying N root objects, each with a sprite and a collider, in one end of
//    frame, as a scene load does with the old scene.
//  - Teardown/deep/N: destroying one chain of N objects nested in each other.
//  - Dump/deep/N: the world dump of a chain N deep.
// Each reports `per_object`; flat figures across N show whether the cost is linear.
#include "engine/collider.hpp"
#include "engine/dump.hpp"
#include "engine/frame_loop.hpp"
#include "engine/sprite.hpp"
#include "engine/world.hpp"
#include "platform/headless/headless.hpp"

#include <benchmark/benchmark.h>

namespace {

void fill_flat(engine::World& world, int n) {
    for (int i = 0; i < n; ++i) {
        engine::Object& o = world.create("o" + std::to_string(i));
        o.add<engine::Sprite>();
        o.add<engine::BoxCollider>();
    }
}

engine::Object& fill_deep(engine::World& world, int n) {
    engine::Transform* parent = nullptr;
    engine::Object* root = nullptr;
    for (int i = 0; i < n; ++i) {
        engine::Object& o = world.create("o" + std::to_string(i), parent);
        o.transform().set_local_position({0.01f, 0, 0});
        if (!root) root = &o;
        parent = &o.transform();
    }
    return *root;
}

void per_object(benchmark::State& state) {
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Teardown_flat(benchmark::State& state) {
    headless::Platform platform;
    engine::World world(platform);
    engine::FrameLoop loop(world);
    for (auto _ : state) {
        state.PauseTiming();
        fill_flat(world, static_cast<int>(state.range(0)));
        const std::vector<engine::Object*> roots = world.roots();
        for (engine::Object* o : roots) world.destroy(*o);
        state.ResumeTiming();
        loop.frame(1.0 / 60);
    }
    per_object(state);
}
BENCHMARK(Teardown_flat)
    ->Name("Teardown/flat")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

void Teardown_deep(benchmark::State& state) {
    headless::Platform platform;
    engine::World world(platform);
    engine::FrameLoop loop(world);
    for (auto _ : state) {
        state.PauseTiming();
        engine::Object& root = fill_deep(world, static_cast<int>(state.range(0)));
        world.destroy(root);
        state.ResumeTiming();
        loop.frame(1.0 / 60);
    }
    per_object(state);
}
BENCHMARK(Teardown_deep)->Name("Teardown/deep")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void Dump_deep(benchmark::State& state) {
    headless::Platform platform;
    engine::World world(platform);
    fill_deep(world, static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(engine::dump_world(world));
    per_object(state);
}
BENCHMARK(Dump_deep)->Name("Dump/deep")->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace
