/*
 * Tries candidate folders in a fixed order, first two beside the program (if its folder is known),
 * then the build-time STORYGAME_ASSETS path, and the first with scenes/build.json wins.
 */
#include "app/assets_root.hpp"

#include "platform/sdl/assets.hpp"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace app {

std::string find_assets_root() {
    namespace fs = std::filesystem;
    std::vector<fs::path> places;
    if (const std::string base = sdl::program_folder(); !base.empty()) {
        const fs::path exe_dir(base);
        places.push_back(exe_dir / ".." / "assets");
        places.push_back(exe_dir / "assets");
    }
    places.emplace_back(STORYGAME_ASSETS);
    std::vector<std::string> looked;
    for (const fs::path& p : places) {
        std::error_code ec;
        // With `ec`, a place that cannot be examined counts as a miss instead of throwing.
        if (fs::is_regular_file(p / "scenes" / "build.json", ec)) return fs::weakly_canonical(p, ec).string();
        const std::string shown = p.lexically_normal().string();
        // Two candidates can normalise to one path; the message names it once.
        if (std::find(looked.begin(), looked.end(), shown) == looked.end()) looked.push_back(shown);
    }
    std::string list;
    for (const std::string& l : looked) list += (list.empty() ? "" : ", ") + l;
    throw std::runtime_error("cannot find the game's assets (looked in " + list + ")");
}

} // namespace app
