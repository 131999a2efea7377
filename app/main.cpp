// storygame: the game in a window, or headless for tests, tools and reviews (storygame --help).
#include "app/assets_root.hpp"
#include "app/command_line.hpp"
#include "app/game_setup.hpp"
#include "app/headless_run.hpp"
#include "app/output_file.hpp"
#include "app/usage_error.hpp"
#include "app/window_run.hpp"
#include "game/services/store_links.hpp"
#include "platform/sdl/libraries.hpp"

#include <cstdio>

// Parses the command line, then does one thing: prints the help, checks the game, or runs it
// headless or in a window. Help wins over the check, and the check over a run. All of this happens
// inside exit_status, so a standard exception thrown on the way becomes a message on stderr and a
// status of 1 or 2.
int main(int argc, char** argv) {
    sdl::heap_for_rasters();
    sdl::no_bus_launch();
    return app::exit_status([&] {
        const app::Options options = app::parse_command_line({argv + 1, argv + argc});
        if (options.help) {
            std::fputs(app::usage_text().c_str(), stdout);
            return 0;
        }
        if (options.open_links) game::store_links() = game::StoreLinks::System;
        if (options.check) {
            const int layouts = app::check_game(app::find_assets_root());
            std::printf("storygame: all %d layouts of the build table, the files they name and the objects "
                        "their scripts look up are in order\n",
                        layouts);
            return 0;
        }
        // Comes before the choice of run, so both kinds refuse a bad settings path before they
        // start.
        if (!options.settings.empty()) app::check_rewritable_place("--settings", options.settings);
        return options.headless ? app::run_headless(options) : app::run_window(options);
    });
}
