// What one frame of tweens costs: the engine's tween system against the tweeny library driving the
// same kind of objects, reported per active tween per frame, with the heap allocations made while
// the frames run (the global allocation functions of this binary count them).
#include "bench/support/allocations.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"
#include "platform/headless/headless.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#if __has_include(<tweeny/tweeny.h>)
#include <cstdint> // tweeny's headers use the fixed-width types without including it
#include <tweeny/tweeny.h>
#define STORYGAME_HAVE_TWEENY 1
#endif

namespace {

constexpr float kDt = 1.f / 60;
constexpr float kSeconds = 10; // long legs, ping-pong: no tween ever ends while it is measured

// A stage of n root objects spread over a grid, as a busy scene would have them.
std::vector<engine::Object*> populate(benchmark::State& state, engine::World& world, std::int64_t n) {
    const std::uint64_t before = bench::allocations();
    std::vector<engine::Object*> objects;
    objects.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
        engine::Object& o = world.create("piece");
        o.transform().set_position({static_cast<float>(i % 100), static_cast<float>(i / 100) * 0.01f, 0});
        objects.push_back(&o);
    }
    // Creating objects allocates: if that went uncounted, a zero below would prove nothing.
    if (bench::allocations() == before) state.SkipWithError("allocations are not counted");
    return objects;
}

// Per tween per frame, and the heap allocations of frames run after the timed ones: the
// benchmark's own bookkeeping around the timed loop allocates, the frames must not.
template <class Frame> void report(benchmark::State& state, std::int64_t n, Frame&& frame) {
    const auto frames = static_cast<double>(state.iterations());
    const double tween_frames = static_cast<double>(n) * frames;
    state.SetItemsProcessed(static_cast<std::int64_t>(tween_frames));
    state.counters["per_tween"] =
        benchmark::Counter(tween_frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    constexpr int kSampled = 120;
    const std::uint64_t before = bench::allocations();
    for (int i = 0; i < kSampled; ++i) frame();
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocations() - before) / kSampled;
}

void engine_move_tweens(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    headless::Platform platform;
    engine::World world(platform);
    const auto objects = populate(state, world, n);
    for (engine::Object* o : objects) {
        const engine::Vec3 p = o->transform().position();
        world.tweens().start(*o, engine::TweenKind::Move, {.x = p.x + 5, .y = p.y + 3},
                             {.time = kSeconds, .loop = engine::Loop::PingPong});
    }
    const auto frame = [&] { world.tweens().update(kDt); };
    frame();
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
    report(state, n, frame);
    if (world.tweens().active_count() != static_cast<std::size_t>(n)) state.SkipWithError("a tween ended");
}
BENCHMARK(engine_move_tweens)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

#ifdef STORYGAME_HAVE_TWEENY
// The same tweens in tweeny: two values (x, y) per object over the same time, turned round at
// either end as a ping-pong, and written into the object's position the way the engine writes a
// root's.
void tweeny_move_tweens(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    headless::Platform platform;
    engine::World world(platform);
    const auto objects = populate(state, world, n);
    constexpr auto ms = static_cast<std::uint16_t>(kSeconds * 1000); // tweeny counts 16-bit milliseconds
    constexpr std::int32_t frame_ms = 17;
    std::vector<tweeny::tween<float, float>> tweens;
    tweens.reserve(objects.size());
    for (engine::Object* o : objects) {
        const engine::Vec3 p = o->transform().position();
        tweens.push_back(tweeny::from(p.x, p.y).to(p.x + 5, p.y + 3).during(ms));
    }
    const auto frame = [&] {
        for (std::size_t i = 0; i < tweens.size(); ++i) {
            auto& tw = tweens[i];
            const auto& v = tw.step(frame_ms);
            if (tw.progress() >= 1)
                tw.backward();
            else if (tw.progress() <= 0)
                tw.forward();
            engine::Transform& t = objects[i]->transform();
            t.set_local_position({v[0], v[1], t.local_position().z});
        }
    };
    frame();
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
    report(state, n, frame);
}
BENCHMARK(tweeny_move_tweens)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
#endif

} // namespace

BENCHMARK_MAIN();
