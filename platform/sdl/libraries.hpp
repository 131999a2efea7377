// The SDL libraries the desktop runtime uses, started in one place and shut down in reverse.
#pragma once

#include <SDL2/SDL.h>

namespace sdl {

// Call first thing: SDL starts the D-Bus library whatever it is asked for, and that library,
// finding no session bus named, launches one (dbus-launch, and a bus daemon left running after
// the game). The game starts no program of its own accord, so with no bus named the session has
// none and the game does without it; a desktop session names its bus, and it is used as before.
void no_bus_launch();

// Call first thing too: blocks of 256 KB and more (whole rasters, a megabyte and more each, which
// come and go with the scenes) are allocated apart from the heap, so each goes back to the system
// when freed; glibc would otherwise raise that threshold past the first one freed and keep the
// rest in a heap that does not shrink. A background's tiles (200 to 245 KB) stay in the heap,
// where the next scene's tiles take their room. The game and its benchmarks share this, so that
// a benchmark's peak memory is the game's.
void heap_for_rasters();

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
