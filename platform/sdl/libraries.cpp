// Starting and stopping SDL, SDL_image and SDL_ttf. SDL_mixer belongs to the audio device.
#include "platform/sdl/libraries.hpp"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <stdexcept>
#include <string>

namespace sdl {

void no_bus_launch() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
#endif
}

void heap_for_rasters() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

Libraries::Libraries(Uint32 subsystems) {
    if (SDL_Init(subsystems) != 0)
        throw std::runtime_error(std::string("SDL would not start: ") + SDL_GetError());
    // SVG needs no init; PNG support is loaded here so the first picture costs nothing extra.
    IMG_Init(IMG_INIT_PNG);
    if (TTF_Init() != 0) {
        IMG_Quit();
        SDL_Quit();
        throw std::runtime_error(std::string("SDL_ttf would not start: ") + TTF_GetError());
    }
}

Libraries::~Libraries() {
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

} // namespace sdl
