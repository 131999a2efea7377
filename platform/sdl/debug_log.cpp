/*
 * Hands a line to SDL_Log as data, never as the format.
 */
#include "platform/sdl/debug_log.hpp"

#include <SDL2/SDL.h>

namespace sdl {

void debug_log(std::string_view line) {
    // A view may lack a terminating null, so its length bounds the read.
    SDL_Log("%.*s", static_cast<int>(line.size()), line.data());
}

} // namespace sdl
