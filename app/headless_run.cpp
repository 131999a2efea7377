// Running the game headless.
#include "app/headless_run.hpp"

#include "app/assets_root.hpp"
#include "app/game_setup.hpp"
#include "app/input_recorder.hpp"
#include "app/input_script.hpp"
#include "app/usage_error.hpp"
#include "engine/draw_list.hpp"
#include "engine/frame_loop.hpp"
#include "game/autoplay/autoplayer.hpp"
#include "platform/headless/run_platform.hpp"
#include "platform/sdl/libraries.hpp"
#include "platform/sdl/offscreen.hpp"
#include "platform/sdl/settings_store.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

namespace app {

namespace {
void check_writable_place(const std::string& flag, const std::string& path) {
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (!dir.empty() && !std::filesystem::is_directory(dir, ec))
        throw UsageError(flag + ": no folder " + dir.string() + " to write " + path + " in");
}

// Returns the error, empty on success.
std::string write_shot(const engine::World& world, const Options& o, const std::string& assets_root,
                       const std::string& path) {
    engine::DrawList list;
    engine::build_draw_list(world, list);
    sdl::Libraries libraries(0); // the software renderer needs no video subsystem
    sdl::Offscreen screen(o.width, o.height, sdl::AssetDirs::under(assets_root), [](std::string_view line) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    });
    screen.draw(list);
    return screen.save_png(path);
}

// A child plays from the menu to the finale and home; with --shots, one picture per scene, taken
// a few seconds in, when its play is under way.
int play_whole_run(engine::World& world, headless::RunPlatform& platform, const engine::BuildTable& table,
                   const Options& o, const std::string& root) {
    constexpr double kShotAfter = 4;
    constexpr double kLongestScene = 3 * 60; // game seconds; every scene is done well within this
    if (!o.shots.empty()) std::filesystem::create_directories(o.shots);
    std::optional<double> shot_at;
    long scene_began = 0;
    int shots = 0;
    game::AutoPlayer child(world, [&](const engine::InputEvent& e) { platform.push(e); });
    child.on_scene = [&](int index) {
        std::printf("scene %d: %s\n", index, table.layout(index).c_str());
        std::fflush(stdout);
        shot_at = world.time() + kShotAfter;
        scene_began = -1;
    };
    world.load_scene_now(0);
    int status = 0;
    long frame = 0;
    engine::FrameLoop loop(world);
    loop.before_step = [&] {
        if (child.finished()) return false;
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
        if (!shot_at || world.time() < *shot_at || o.shots.empty()) return true;
        shot_at.reset();
        char name[32];
        std::snprintf(name, sizeof name, "%02d-scene%d.png", shots++, world.scene_index());
        const std::string path = (std::filesystem::path(o.shots) / name).string();
        if (const std::string err = write_shot(world, o, root, path); !err.empty()) {
            std::fprintf(stderr, "storygame: cannot write %s: %s\n", path.c_str(), err.c_str());
            status = 1;
            return false;
        }
        return true;
    };
    loop.run();
    if (status != 0) return status;
    std::printf("home again after %.1f s of play\n", world.time());
    return 0;
}
} // namespace

int run_headless(const Options& o) {
    std::vector<ScriptEvent> script;
    if (!o.input.empty()) script = read_script(o.input);
    if (!o.dump.empty()) check_writable_place("--dump", o.dump);
    if (!o.shot.empty()) check_writable_place("--shot", o.shot);
    const std::string root = find_assets_root();

    headless::RunPlatform platform(sdl::AssetDirs::under(root).sound);
    platform.size = {static_cast<float>(o.width), static_cast<float>(o.height)};
    engine::World world(platform);
    const engine::BuildTable table = prepare_world(world, root);
    if (o.scene >= table.size())
        throw UsageError("--scene " + std::to_string(o.scene) + ": the build table has indices 0 to " +
                         std::to_string(table.size() - 1));
    if (!o.trace.empty() && !world.trace().open(o.trace))
        throw UsageError("--trace: cannot write " + o.trace);
    std::optional<sdl::FileStore> store;
    if (!o.settings.empty()) store.emplace(o.settings);
    take_settings(world, store ? &*store : nullptr);

    if (o.autoplay) return play_whole_run(world, platform, table, o, root);
    std::optional<InputRecorder> recorder;
    if (!o.record.empty()) recorder.emplace(world, o.record);
    world.load_scene_now(o.scene);
    ScriptPlayer player(std::move(script), o.input, headless::kFixedStep);
    const long frames =
        o.seconds ? std::lround(*o.seconds / headless::kFixedStep) : std::numeric_limits<long>::max();
    long frame = 0;
    engine::FrameLoop loop(world);
    loop.before_step = [&] {
        if (frame >= frames) return false;
        player.before_frame(world, platform, static_cast<double>(frame++) * headless::kFixedStep);
        return true;
    };
    loop.run();

    int status = 0;
    if (!o.dump.empty()) {
        std::ofstream out(o.dump, std::ios::binary);
        out << dump_text(world) << '\n';
        if (!out) {
            std::fprintf(stderr, "storygame: cannot write the dump %s\n", o.dump.c_str());
            status = 1;
        }
    }
    if (!o.shot.empty()) {
        if (const std::string err = write_shot(world, o, root, o.shot); !err.empty()) {
            std::fprintf(stderr, "storygame: cannot write the screenshot %s: %s\n", o.shot.c_str(),
                         err.c_str());
            status = 1;
        }
    }
    return status;
}

} // namespace app
