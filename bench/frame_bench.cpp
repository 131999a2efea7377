// Frame costs of the desktop runtime.
//  - StartToFirstFrame: the storygame process from its start until it has rendered the first
//    frame of build index 0 offscreen and exited (`storygame --shot 0 0 FILE.png`: includes
//    reading the build table and layout, rasterising the art, encoding the PNG and the exit).
//  - FirstFrameInProcess: the same work inside this process, without the process start, the PNG
//    and the exit: prepare a world, load scene 0, build the draw list and render it.
//  - ScreenshotPng: writing a 1280 x 720 frame of build index 0 as PNG, the part of
//    StartToFirstFrame that comes after the frame is rendered.
//  - BusyFrame: one frame (build_draw_list + render) of a busy stage at 1280 x 720 with the
//    software renderer, caches warm: a scrolling background bleeding past the view, 300 sprites of 0.3 to
//    1.5 units (15 of them turned, as rocking and spinning props are, and 30 mirrored), 30 dark
//    labels and three bursts of 20 spinning particles. Measured with turned drawings resampled
//    crisply, as a live window on the software renderer draws them (/0), and smoothly, as a
//    screenshot does (/1).
//  - SceneFrame/N: one frame of shipped build index N, 6 s into the scene, drawn as BusyFrame/0.
//  - PanFrame/H: one frame of the camera panning over scene 2's pharmacy (build index 3) as its
//    script pans it, about 13 pixels a frame at 1080 pixels high, on a screen H pixels high at 16:9,
//    drawing what changed as a window on the software renderer does: nearly the whole screen.
#include "engine/build_table.hpp"
#include "engine/draw_list.hpp"
#include "engine/frame_loop.hpp"
#include "engine/layout.hpp"
#include "engine/particles.hpp"
#include "engine/world.hpp"
#include "game/register.hpp"
#include "platform/headless/headless.hpp"
#include "platform/sdl/libraries.hpp"
#include "platform/sdl/offscreen.hpp"

#include <SDL2/SDL_filesystem.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>

namespace {

const std::string kAssets = STORYGAME_ASSETS;

std::vector<std::string> art_names() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(kAssets + "/art"))
        if (e.path().extension() == ".svg") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string busy_layout() {
    const std::vector<std::string> art = art_names();
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> x(-6, 6), y(-2.8f, 2.8f), size(0.3f, 1.5f), turn(0, 360);
    std::ostringstream j;
    j << R"({"objects": [{"name": "cam", "components": [{"type": "Camera", "half_height": 3}]},)"
      << R"({"name": "bg", "components": [{"type": "Sprite", "image": "shop_bg.svg", "size": [14, 7], "order": -10, "material": "bgscroll"}]})";
    for (int i = 0; i < 300; ++i) {
        const float s = size(rng);
        j << R"(, {"name": "s)" << i << R"(", "position": [)" << x(rng) << ", " << y(rng)
          << R"(, 0], "rotation": [0, )" << (i % 10 == 5 ? 180 : 0) << ", " << (i % 20 == 0 ? turn(rng) : 0.f)
          << R"(], "components": [{"type": "Sprite", "image": ")"
          << art[static_cast<std::size_t>(i) % art.size()] << R"(", "size": [)" << s << ", " << s
          << R"(], "order": )" << i % 20 << "}]}";
    }
    for (int i = 0; i < 30; ++i)
        j << R"(, {"name": "t)" << i << R"(", "position": [)" << x(rng) << ", " << y(rng)
          << R"(, 0], "components": [{"type": "Text", "text": "label )" << i
          << R"(", "size": 0.4, "order": 30, "color": [0.2, 0.2, 0.3, 1]}]})";
    for (int i = 0; i < 3; ++i)
        j << R"(, {"name": "p)" << i << R"(", "position": [)" << (i - 1) * 3
          << R"(, 0, 0], "components": [{"type": )"
          << R"("ParticleSystem", "image": "star.svg", "count": 20, "size": 0.3, "order": 40}]})";
    j << "]}";
    return j.str();
}

void BusyFrame(benchmark::State& state) {
    sdl::Libraries libraries(0);
    headless::Platform platform;
    engine::World world(platform);
    engine::load_layout_text(world, busy_layout(), "busy");
    world.materials().get("bgscroll").offset = {0.3f, 0};
    for (const char* p : {"p0", "p1", "p2"}) world.require(p).require<engine::ParticleSystem>().play();
    engine::FrameLoop loop(world);
    loop.frame(1.0 / 60);
    loop.frame(1.0 / 60); // particles spread out a little
    sdl::Offscreen screen(
        1280, 720, sdl::AssetDirs::under(kAssets), [](std::string_view) {}, state.range(0) != 0);
    engine::DrawList list;
    engine::build_draw_list(world, list);
    for (int i = 0; i < 3; ++i) screen.draw(list); // rasterises everything once
    const auto rasters = screen.renderer().textures().raster_count();
    for (auto _ : state) {
        engine::build_draw_list(world, list);
        screen.renderer().repaint_all(); // the same frame again would draw nothing
        screen.draw(list);
    }
    state.counters["items"] = static_cast<double>(list.items.size());
    state.counters["new_rasters"] =
        static_cast<double>(screen.renderer().textures().raster_count() - rasters);
}
BENCHMARK(BusyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One frame of a shipped scene, 6 s in, as the software window draws it.
void SceneFrame(benchmark::State& state) {
    sdl::Libraries libraries(0);
    game::register_types();
    headless::Platform platform;
    engine::World world(platform);
    world.set_scene_source(engine::scene_source(kAssets + "/scenes"));
    world.load_scene_now(static_cast<int>(state.range(0)));
    engine::FrameLoop loop(world);
    for (int i = 0; i < 360; ++i) loop.frame(1.0 / 60);
    sdl::Offscreen screen(
        1280, 720, sdl::AssetDirs::under(kAssets), [](std::string_view) {}, false);
    engine::DrawList list;
    engine::build_draw_list(world, list);
    for (int i = 0; i < 3; ++i) screen.draw(list);
    for (auto _ : state) {
        engine::build_draw_list(world, list);
        screen.renderer().repaint_all(); // the same frame again would draw nothing
        screen.draw(list);
    }
    state.counters["items"] = static_cast<double>(list.items.size());
}
// Every build index of the table.
BENCHMARK(SceneFrame)
    ->Apply([](benchmark::internal::Benchmark* b) {
        std::error_code ec;
        if (!std::filesystem::exists(kAssets + "/scenes/build.json", ec)) return;
        const int n = engine::BuildTable::load(kAssets + "/scenes/build.json").size();
        for (int i = 0; i < n; ++i) b->Arg(i);
    })
    ->Unit(benchmark::kMillisecond);

void PanFrame(benchmark::State& state) {
    sdl::Libraries libraries(0);
    game::register_types();
    headless::Platform platform;
    const int h = static_cast<int>(state.range(0)), w = h * 16 / 9;
    platform.size = {static_cast<float>(w), static_cast<float>(h)};
    engine::World world(platform);
    world.set_scene_source(engine::scene_source(kAssets + "/scenes"));
    world.load_scene_now(3);
    engine::FrameLoop loop(world);
    for (int i = 0; i < 60; ++i) loop.frame(1.0 / 60);
    engine::Transform& camera = world.require("camera").transform();
    const engine::Vec3 from = camera.position();
    constexpr float kTo = 3.03f, kStep = 0.07f; // the script's pan: 8.5 units in 2 s
    sdl::Offscreen screen(
        w, h, sdl::AssetDirs::under(kAssets), [](std::string_view) {}, false);
    engine::DrawList list;
    float x = from.x, dir = 1;
    const auto pan = [&] {
        x += dir * kStep;
        if (x > kTo || x < from.x) dir = -dir;
        camera.set_position({x, from.y, from.z});
        engine::build_draw_list(world, list);
        screen.draw(list);
    };
    for (int i = 0; i < 300; ++i) pan(); // there and back: every tile made
    const auto rasters = screen.renderer().textures().rasterised();
    long drawn = 0, frames = 0;
    for (auto _ : state) {
        pan();
        for (const SDL_Rect& r : screen.renderer().damage()) drawn += static_cast<long>(r.w) * r.h;
        ++frames;
    }
    state.counters["drawn"] =
        static_cast<double>(drawn) / static_cast<double>(std::max(frames, 1L)) / (w * h);
    state.counters["new_rasters"] = static_cast<double>(screen.renderer().textures().rasterised() - rasters);
}
BENCHMARK(PanFrame)->Arg(720)->Arg(1080)->Unit(benchmark::kMillisecond);

// Build index 0 loaded into a fresh world and drawn once offscreen, as the program's first frame.
struct MenuFrame {
    sdl::Libraries libraries{0};
    headless::Platform platform;
    engine::World world{platform};
    sdl::Offscreen screen{1280, 720, sdl::AssetDirs::under(kAssets), [](std::string_view) {}};
    engine::DrawList list;
    MenuFrame() {
        world.set_scene_source(engine::scene_source(kAssets + "/scenes"));
        world.load_scene_now(0);
        engine::build_draw_list(world, list);
        screen.draw(list);
    }
};

bool have_scenes(benchmark::State& state) {
    if (std::filesystem::exists(kAssets + "/scenes/build.json")) return true;
    state.SkipWithError("no assets/scenes/build.json yet");
    return false;
}

void FirstFrameInProcess(benchmark::State& state) {
    if (!have_scenes(state)) return;
    game::register_types();
    for (auto _ : state) {
        MenuFrame frame;
        benchmark::DoNotOptimize(frame.list.items.data());
    }
}
BENCHMARK(FirstFrameInProcess)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void ScreenshotPng(benchmark::State& state) {
    if (!have_scenes(state)) return;
    game::register_types();
    MenuFrame frame;
    const std::string shot = (std::filesystem::temp_directory_path() / "storygame_bench_png.png").string();
    for (auto _ : state)
        if (!frame.screen.save_png(shot).empty()) state.SkipWithError("cannot write the PNG");
    std::filesystem::remove(shot);
}
BENCHMARK(ScreenshotPng)->Unit(benchmark::kMillisecond)->Iterations(10);

void StartToFirstFrame(benchmark::State& state) {
    char* base = SDL_GetBasePath();
    const std::string binary = std::string(base ? base : "./") + "storygame";
    SDL_free(base);
    if (!std::filesystem::exists(kAssets + "/scenes/build.json") || !std::filesystem::exists(binary)) {
        state.SkipWithError("needs the storygame binary and assets/scenes/build.json");
        return;
    }
    const std::string shot = (std::filesystem::temp_directory_path() / "storygame_bench_first.png").string();
    const std::string cmd = "env -u DISPLAY '" + binary + "' --shot 0 0 '" + shot + "' >/dev/null 2>&1";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("storygame --shot 0 0 failed");
    std::filesystem::remove(shot);
}
BENCHMARK(StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace

// The program's main() is the one BENCHMARK_MAIN in bench/: every bench file links into one binary.
