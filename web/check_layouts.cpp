// The page's layouts checked when the page is built, run under node on the very files the page
// packs: every layout of the build table, the files it names and the objects its script looks
// up, and the language tables, as a native start checks them (the art and sound the native check
// also decodes are the same files the desktop build checks). A page start then need not read
// every layout before its first frame.
//
//   node check_layouts.js ASSETS
#include "app/game_setup.hpp"
#include "engine/layout_error.hpp"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: check_layouts ASSETS\n");
        return 2;
    }
    try {
        const int layouts = app::check_game(argv[1]);
        std::printf("check_layouts: all %d layouts of the build table are in order\n", layouts);
        return 0;
    } catch (const engine::LayoutError& e) {
        for (const std::string& problem : e.problems())
            std::fprintf(stderr, "check_layouts: %s\n", problem.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "check_layouts: %s\n", e.what());
    }
    return 1;
}
