// Turning SDL events into the engine's input: the mouse and every finger are pointers (in
// drawable pixels), a touch the browser cancelled is a cancel, Escape and the system Back key are
// the Back key, Tab, the arrows, Enter, Space and the other keys are the keys of engine/keys.hpp,
// closing the window quits, and putting the window away suspends the game. Gamepads are
// platform/sdl/pads.hpp.
#pragma once

#include "engine/platform.hpp"

#include <SDL2/SDL_events.h>

#include <optional>

namespace sdl {

// `window` is the window's size in SDL's coordinates (points), `drawable` its size in pixels;
// they differ on a high-DPI screen.
std::optional<engine::InputEvent> translate(const SDL_Event& event, engine::Vec2 window,
                                            engine::Vec2 drawable);

// SDL reports a touch the browser cancelled as a plain lift; told of it first, translate makes
// that finger's next lift a PointerCancel.
void touch_cancelled(SDL_FingerID id);

// The window's size as it stands at each event of a batch. The sizes SDL reports are those after
// every event it has taken in, so a batch that holds a resize is read from the size before it,
// and the resize takes effect in its place: a touch before it is placed at the old size, one after
// it at the new.
struct WindowSize {
    engine::Vec2 window, drawable;
    void see(const SDL_Event& event);
};

// Whether the game is in front of the player. It is put away while its window is minimised,
// hidden or out of focus, or the app is in the background, and back when none of these holds.
// Only a change that outlasts a batch of events is reported, as Suspend or Resume: SDL hides and
// shows a window within one batch while it makes it (the page on every start), and the game was
// never away for a frame.
class Presence {
  public:
    void see(const SDL_Event& event);
    // Suspend or Resume when away() differs from what was last reported; once a batch.
    std::optional<engine::InputEvent> change();
    bool away() const { return minimised_ || hidden_ || unfocused_ || background_; }

  private:
    bool minimised_ = false, hidden_ = false, unfocused_ = false, background_ = false;
    bool reported_away_ = false;
};

} // namespace sdl
