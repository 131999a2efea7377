// Asset folders under the assets root.
#include "platform/sdl/assets.hpp"

#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_stdinc.h>

#include <filesystem>

namespace sdl {

namespace {
constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

AssetDirs AssetDirs::under(const std::string& root) {
    AssetDirs dirs{root + "/art", root + "/sound", root + "/fonts/game.ttf", root + "/fonts"};
    std::error_code ec;
#ifdef STORYGAME_FONTS
    // The faces list decides, not the folder: a fonts folder without faces.txt is passed over.
    // Given ec, a failed lookup counts as no file instead of throwing.
    if (!std::filesystem::is_regular_file(dirs.fonts + "/faces.txt", ec)) dirs.fonts = STORYGAME_FONTS;
#endif
    if (!std::filesystem::is_regular_file(dirs.font, ec)) dirs.font = kFallbackFont;
    return dirs;
}

std::string program_folder() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    // SDL allocates the path and the caller must free it, so it is copied first.
    std::string folder(base);
    SDL_free(base);
    return folder;
}

} // namespace sdl
