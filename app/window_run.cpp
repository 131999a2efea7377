// The game in a window (or a browser page): the window platform paces the one frame loop.
#include "app/window_run.hpp"

#include "app/assets_root.hpp"
#include "app/game_setup.hpp"
#include "app/input_recorder.hpp"
#include "app/output_file.hpp"
#include "app/usage_error.hpp"
#include "engine/frame_loop.hpp"
#include "game/autoplay/autoplayer.hpp"
#include "platform/sdl/locale.hpp"
#include "platform/sdl/raster_store.hpp"
#include "platform/sdl/settings_store.hpp"
#include "platform/sdl/window_platform.hpp"

#include <cstdio>
#include <memory>
#include <optional>
#include <random>

namespace app {

namespace {
// The window's first frame is the menu's at every start: its rasters are kept for the next.
sdl::AssetDirs window_dirs(const std::string& root) {
    sdl::AssetDirs dirs = sdl::AssetDirs::under(root);
    dirs.rasters = sdl::default_raster_folder();
    return dirs;
}

// A broken scene stops the start before the window opens. The page's layouts were checked when
// the page was built (web/check_layouts.cpp): it carries those very files, and reading them all
// again would only delay its first frame.
int checked_layouts(const std::string& root) {
#ifdef __EMSCRIPTEN__
    (void)root;
    return 0;
#else
    return check_game(root);
#endif
}

// Everything the window's frames use.
struct WindowRun {
    explicit WindowRun(const Options& o)
        : trace_file(o.trace.empty() || o.trace == "-" ? OutputFile{} : OutputFile("--trace", o.trace)),
          record_file(o.record.empty() ? OutputFile{} : OutputFile("--record", o.record)),
          root(find_assets_root()), layouts(checked_layouts(root)),
          platform(window_dirs(root), o.width, o.height, "Shopping Day"), world(platform),
          table(prepare_world(world, root)), loop(world), store(sdl::device_store(o.settings)) {
        // A fresh draw of chance at every start (the gate's order cannot be learnt), unless asked.
        world.seed(o.seed ? *o.seed : std::random_device{}());
        world.on_language([this](const engine::Language& l) {
            platform.show_language(l.code, world.texts().get("title"));
        });
        take_settings(world, store.get(), o.lang, sdl::system_languages());
        platform.show_language(world.texts().current().code, world.texts().get("title"));
        if (record_file.wanted()) recorder.emplace(world, record_file.temp_path());
        if (o.trace == "-")
            world.trace().listen([](const std::string& line) {
                std::puts(line.c_str()); // on a page this is the browser's console
                std::fflush(stdout);
            });
        else if (trace_file.wanted() && !world.trace().open(trace_file.temp_path()))
            throw UsageError("--trace: cannot write " + in_quotes(o.trace));
        if (o.autoplay) {
            child.emplace(world, [this](const engine::InputEvent& e) { platform.inject(e); });
            child->on_scene = [this](int index) {
                std::printf("scene %d: %s\n", index, table.layout(index).c_str());
                std::fflush(stdout);
            };
            loop.before_step = [this] {
                if (child->finished()) return false;
                if (!world.suspended()) child->tick(); // put away, the child waits too
                return true;
            };
        }
        // The next scene's art is made while this one plays, so no frame waits for it.
        platform.work_ahead(true);
        loop.prepare_ahead();
        world.load_scene_now(0);
    }

    // Gives the trace and the recording their names once the game has ended well.
    void finish() {
        if (trace_file.wanted() && (!world.trace().close() || !trace_file.keep().empty()))
            std::fprintf(stderr, "storygame: cannot write the trace\n");
        recorder.reset();
        if (record_file.wanted() && !record_file.keep().empty())
            std::fprintf(stderr, "storygame: cannot write the recording\n");
    }

    OutputFile trace_file, record_file;
    std::string root;
    int layouts; // checked before the window opens (checked_layouts): a broken scene stops the start
    sdl::WindowPlatform platform;
    engine::World world;
    engine::BuildTable table;
    engine::FrameLoop loop;
    std::unique_ptr<engine::SettingsStore> store;
    std::optional<InputRecorder> recorder;
    std::optional<game::AutoPlayer> child;
};
} // namespace

int run_window(const Options& o) {
    // Not on the stack: in a browser the page goes on calling the loop's frames after main has
    // returned and its stack has been reused.
    static std::unique_ptr<WindowRun> run;
    run = std::make_unique<WindowRun>(o);
    run->loop.run();
    run->finish();
    run.reset();
    return 0;
}

} // namespace app
