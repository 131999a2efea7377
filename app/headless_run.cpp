#include "app/headless_run.hpp"

#include "app/assets_root.hpp"
#include "app/game_setup.hpp"
#include "app/input_recorder.hpp"
#include "app/input_script.hpp"
#include "app/output_file.hpp"
#include "app/usage_error.hpp"
#include "engine/draw_list.hpp"
#include "engine/frame_loop.hpp"
#include "game/autoplay/autoplayer.hpp"
#include "platform/headless/run_platform.hpp"
#include "platform/sdl/libraries.hpp"
#include "platform/sdl/offscreen.hpp"
#include "platform/sdl/raster_store.hpp"
#include "platform/sdl/settings_store.hpp"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

namespace app {

namespace {
// Ctrl-C or a polite kill ends a headless run between frames, not in the middle of a file.
volatile std::sig_atomic_t stop_asked = 0;

void ask_to_stop(int signal) {
    stop_asked = 1;
    std::signal(signal, SIG_DFL); // a second one ends the program at once
}

constexpr int kStopped = 130; // as a shell reports a program ended by Ctrl-C

// Returns the error, empty on success. `first_frame`: the picture is of the start (a run from the
// menu), whose rasters are kept between starts as a window's first frame's are.
std::string write_shot(const engine::World& world, const Options& o, const std::string& assets_root,
                       const std::string& path, bool first_frame = false) {
    engine::DrawList list;
    engine::build_draw_list(world, list);
    sdl::Libraries libraries(0); // the software renderer needs no video subsystem
    sdl::AssetDirs dirs = sdl::AssetDirs::under(assets_root);
    if (first_frame) dirs.rasters = sdl::default_raster_folder();
    sdl::Offscreen screen(o.width, o.height, dirs, [](std::string_view line) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    });
    screen.draw(list);
    return screen.save_png(path);
}

// Closes the trace and gives it its name; returns the exit status.
int finish(engine::World& world, OutputFile& trace) {
    if (!trace.wanted()) return 0;
    const std::string err = world.trace().close() ? trace.keep() : "the disk refused some of it";
    if (err.empty()) return 0;
    std::fprintf(stderr, "storygame: cannot write the trace: %s\n", err.c_str());
    return 1;
}

// A child plays from the menu to the finale and home; with --shots, one picture per scene, named
// after its layout, taken a few seconds in when its play is under way, or as it ends if it ends
// sooner.
int play_whole_run(engine::World& world, headless::RunPlatform& platform, const engine::BuildTable& table,
                   const Options& o, const std::string& root) {
    constexpr double kShotAfter = 4;
    constexpr double kLongestScene = 3 * 60; // game seconds; every scene is done well within this
    std::optional<double> shot_at;           // the scene showing has no picture yet
    long scene_began = 0;
    int shots = 0;
    int status = 0;
    const auto take_shot = [&] {
        shot_at.reset();
        const std::string layout = std::filesystem::path(table.layout(world.scene_index())).stem().string();
        char number[16];
        std::snprintf(number, sizeof number, "%02d-", shots++);
        const std::string path = (std::filesystem::path(o.shots) / (number + layout + ".png")).string();
        OutputFile picture("--shots", path);
        std::string err = write_shot(world, o, root, picture.temp_path());
        if (err.empty()) err = picture.keep();
        if (err.empty()) return;
        std::fprintf(stderr, "storygame: cannot write %s: %s\n", path.c_str(), err.c_str());
        status = 1;
    };
    game::AutoPlayer child(world, [&](const engine::InputEvent& e) { platform.push(e); });
    child.on_scene = [&](int index) {
        std::printf("scene %d: %s\n", index, table.layout(index).c_str());
        std::fflush(stdout);
        if (!o.shots.empty()) shot_at = world.time() + kShotAfter;
        scene_began = -1;
    };
    world.set_scene_leaving([&] {
        if (shot_at && status == 0) take_shot();
    });
    world.load_scene_now(0);
    long frame = 0;
    engine::FrameLoop loop(world);
    loop.before_step = [&] {
        if (child.finished() || status != 0) return false;
        if (stop_asked) {
            status = kStopped;
            return false;
        }
        if (scene_began < 0) scene_began = frame;
        if (static_cast<double>(frame++ - scene_began) * headless::kFixedStep > kLongestScene) {
            std::fprintf(stderr, "storygame: the autoplay got stuck in build index %d\n",
                         world.scene_index());
            status = 1;
            return false;
        }
        child.tick();
        return true;
    };
    loop.after_step = [&] {
        if (shot_at && world.time() >= *shot_at) take_shot();
        return status == 0;
    };
    loop.run();
    world.set_scene_leaving(nullptr);
    if (status != 0) return status;
    std::printf("home again after %.1f s of play\n", world.time());
    return 0;
}
} // namespace

int run_headless(const Options& o) {
    // Everything the command line names is checked before anything plays.
    std::vector<ScriptEvent> script;
    if (!o.input.empty()) script = read_script(o.input);
    OutputFile dump, shot, trace, record;
    if (!o.dump.empty()) dump = OutputFile("--dump", o.dump);
    if (!o.shot.empty()) shot = OutputFile("--shot", o.shot);
    if (!o.trace.empty() && o.trace != "-") trace = OutputFile("--trace", o.trace);
    if (!o.record.empty()) record = OutputFile("--record", o.record);
    if (!o.shots.empty()) check_output_folder("--shots", o.shots);
    const std::string root = find_assets_root();
    check_game(root); // a broken scene stops the start, not the child halfway through the run

    headless::RunPlatform platform(sdl::AssetDirs::under(root).sound);
    platform.size = {static_cast<float>(o.width), static_cast<float>(o.height)};
    engine::World world(platform);
    if (o.seed) world.seed(*o.seed);
    const engine::BuildTable table = prepare_world(world, root);
    if (o.scene >= table.size())
        throw UsageError("--scene " + std::to_string(o.scene) + ": the build table has indices 0 to " +
                         std::to_string(table.size() - 1));
    if (!script.empty()) check_object_names(script, o.input, object_names(table, root));
    if (o.trace == "-")
        world.trace().listen([](const std::string& line) { std::puts(line.c_str()); });
    else if (trace.wanted() && !world.trace().open(trace.temp_path()))
        throw UsageError("--trace: cannot write " + in_quotes(o.trace));
    std::optional<sdl::FileStore> store;
    if (!o.settings.empty()) store.emplace(o.settings);
    take_settings(world, store ? &*store : nullptr, o.lang);

    std::signal(SIGINT, ask_to_stop);
    std::signal(SIGTERM, ask_to_stop);
    // An input with no --seconds plays to its end: it stops this long after its last event.
    const long kAfterTheLast = std::lround(1 / headless::kFixedStep);
    const bool until_quit = !o.seconds && !o.autoplay && o.input.empty();
    if (until_quit)
        std::fprintf(stderr, "storygame: with no --seconds this runs until the game quits; Ctrl-C stops it "
                             "(and still writes what was asked for)\n");

    if (o.autoplay) {
        const int status = play_whole_run(world, platform, table, o, root);
        if (status == kStopped) std::fprintf(stderr, "storygame: stopped\n");
        return status != 0 ? status : finish(world, trace);
    }
    std::optional<InputRecorder> recorder;
    if (record.wanted()) recorder.emplace(world, record.temp_path(), o.scene);
    world.load_scene_now(o.scene);
    ScriptPlayer player(std::move(script), o.input, headless::kFixedStep);
    const long frames =
        o.seconds ? std::lround(*o.seconds / headless::kFixedStep) : std::numeric_limits<long>::max();
    long frame = 0, played_at = -1;
    engine::FrameLoop loop(world);
    loop.before_step = [&] {
        if (frame >= frames || stop_asked) return false;
        if (!o.seconds && !o.input.empty() && player.done()) {
            if (played_at < 0) played_at = frame;
            if (frame - played_at >= kAfterTheLast) return false;
        }
        player.before_frame(world, platform, static_cast<double>(frame++) * headless::kFixedStep);
        return true;
    };
    loop.run();

    // Stopped before the asked-for end, the run did not do what was asked: its files go.
    if (stop_asked && !until_quit) {
        if (o.seconds)
            std::fprintf(stderr, "storygame: stopped at %.2f s of %.2f\n", world.time(), *o.seconds);
        else
            std::fprintf(stderr, "storygame: stopped at %.2f s, before the input's end\n", world.time());
        return kStopped;
    }

    int status = 0;
    if (dump.wanted()) {
        std::ofstream out(dump.temp_path(), std::ios::binary);
        out << dump_text(world) << '\n';
        out.close();
        const std::string err = out ? dump.keep() : "the disk refused it";
        if (!err.empty()) {
            std::fprintf(stderr, "storygame: cannot write the dump %s: %s\n", o.dump.c_str(), err.c_str());
            status = 1;
        }
    }
    if (shot.wanted()) {
        std::string err = write_shot(world, o, root, shot.temp_path(), o.scene == 0);
        if (err.empty()) err = shot.keep();
        if (!err.empty()) {
            std::fprintf(stderr, "storygame: cannot write the screenshot %s: %s\n", o.shot.c_str(),
                         err.c_str());
            status = 1;
        }
    }
    recorder.reset();
    if (record.wanted()) {
        if (const std::string err = record.keep(); !err.empty()) {
            std::fprintf(stderr, "storygame: cannot write the recording %s: %s\n", o.record.c_str(),
                         err.c_str());
            status = 1;
        }
    }
    const int traced = finish(world, trace);
    return status != 0 ? status : traced;
}

} // namespace app
