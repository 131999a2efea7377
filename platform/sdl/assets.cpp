// Asset folders under the assets root.
#include "platform/sdl/assets.hpp"

#include <filesystem>

namespace sdl {

namespace {
constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

AssetDirs AssetDirs::under(const std::string& root) {
    AssetDirs dirs{root + "/art", root + "/sound", root + "/fonts/game.ttf"};
    std::error_code ec;
    if (!std::filesystem::is_regular_file(dirs.font, ec)) dirs.font = kFallbackFont;
    return dirs;
}

} // namespace sdl
