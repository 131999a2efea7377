// The frame loop on a window: poll (inside the world's step), step by the real frame time,
// build the draw list, present. On a desktop the loop is ours; in a browser the page calls one
// frame at a time, 60 times a second.
#include "app/window_run.hpp"

#include "app/assets_root.hpp"
#include "app/game_setup.hpp"
#include "app/usage_error.hpp"
#include "engine/draw_list.hpp"
#include "game/autoplay/autoplayer.hpp"
#include "platform/sdl/window_platform.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace app {

namespace {
constexpr double kLongestStep = 0.1;         // a stall (a dragged window, a breakpoint) is not a leap
constexpr double kShortestFrame = 1.0 / 240; // without vsync, don't spin a core

// Everything a running window needs between frames.
class WindowGame {
  public:
    explicit WindowGame(const Options& o)
        : root_(find_assets_root()), platform_(sdl::AssetDirs::under(root_), 1280, 720, "Shopping Day"),
          world_(platform_), table_(prepare_world(world_, root_)) {
        if (o.trace == "-")
            world_.trace().listen([](const std::string& line) {
                std::puts(line.c_str()); // on a page this is the browser's console
                std::fflush(stdout);
            });
        else if (!o.trace.empty() && !world_.trace().open(o.trace))
            throw UsageError("--trace: cannot write " + o.trace);
        if (o.autoplay) {
            child_.emplace(world_, [this](const engine::InputEvent& e) { platform_.inject(e); });
            child_->on_scene = [this](int index) {
                std::printf("scene %d: %s\n", index, table_.layout(index).c_str());
                std::fflush(stdout);
            };
        }
        world_.load_scene_now(0);
        last_ = SDL_GetPerformanceCounter();
    }

    bool running() const { return !world_.quit_requested() && !(child_ && child_->finished()); }

    // One frame; `pace` waits out frames shorter than the shortest.
    void frame(bool pace) {
        const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last_) / ticks;
        if (pace && dt < kShortestFrame) {
            SDL_Delay(static_cast<Uint32>((kShortestFrame - dt) * 1000) + 1);
            now = SDL_GetPerformanceCounter();
            dt = static_cast<double>(now - last_) / ticks;
        }
        last_ = now;
        if (child_) child_->tick();
        world_.step(static_cast<float>(std::min(dt, kLongestStep)));
        engine::build_draw_list(world_, list_);
        platform_.present(list_);
    }

  private:
    std::string root_;
    sdl::WindowPlatform platform_;
    engine::World world_;
    engine::BuildTable table_;
    std::optional<game::AutoPlayer> child_;
    engine::DrawList list_;
    Uint64 last_ = 0;
};

#ifdef __EMSCRIPTEN__
// The page's game outlives run_window: the browser keeps calling it after main returns.
std::unique_ptr<WindowGame> page_game;

void page_frame() {
    try {
        if (page_game->running()) return page_game->frame(false);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "storygame: %s\n", e.what());
    }
    emscripten_cancel_main_loop();
    page_game.reset();
}
#endif
} // namespace

int run_window(const Options& o) {
#ifdef __EMSCRIPTEN__
    page_game = std::make_unique<WindowGame>(o);
    emscripten_set_main_loop(page_frame, 60, 1); // does not return
#else
    WindowGame game(o);
    while (game.running()) game.frame(true);
#endif
    return 0;
}

} // namespace app
