// The SDL libraries the desktop runtime uses, started in one place and shut down in reverse.
#pragma once

#include <SDL2/SDL.h>

namespace sdl {

// Call first thing: SDL starts the D-Bus library whatever it is asked for, and that library,
// finding no session bus named, launches one (dbus-launch, and a bus daemon left running after
// the game). The game starts no program of its own accord, so with no bus named the session has
// none and the game does without it; a desktop session names its bus, and it is used as before.
void no_bus_launch();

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
