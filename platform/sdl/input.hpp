// Turning SDL events into the engine's input: the mouse and fingers are both the pointer (in
// drawable pixels), Escape and the Android Back key are the Back key, closing the window quits.
#pragma once

#include "engine/platform.hpp"

#include <SDL2/SDL_events.h>

#include <optional>

namespace sdl {

// `window` is the window's size in SDL's coordinates (points), `drawable` its size in pixels;
// they differ on a high-DPI screen.
std::optional<engine::InputEvent> translate(const SDL_Event& event, engine::Vec2 window,
                                            engine::Vec2 drawable);

} // namespace sdl
