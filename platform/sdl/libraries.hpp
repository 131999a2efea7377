// The SDL libraries the desktop runtime uses, started in one place and shut down in reverse.
#pragma once

#include <SDL2/SDL.h>

namespace sdl {

class Libraries {
  public:
    // `subsystems` are SDL_Init flags; 0 is enough for offscreen drawing. Throws
    // std::runtime_error naming the library that would not start.
    explicit Libraries(Uint32 subsystems);
    ~Libraries();
    Libraries(const Libraries&) = delete;
    Libraries& operator=(const Libraries&) = delete;
};

} // namespace sdl
