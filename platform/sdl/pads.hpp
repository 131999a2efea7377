// Gamepads through SDL's game controller interface. A pad plugged in is taken at once (those
// there at the start arrive as plugged in too) and let go when pulled out, with what it held
// released. The d-pad and the left stick move the focus, A (the bottom face button) acts and B is
// the Back key. The stick counts once it is pushed past its dead zone, towards the side it leans
// to most; a side held on the stick or the d-pad repeats as a key held down does.
#pragma once

#include "engine/platform.hpp"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>

#include <optional>
#include <vector>

namespace sdl {

// A side held down: it goes down again after kFirst and then every kEvery, until let go.
class Repeat {
  public:
    static constexpr double kFirst = 0.5, kEvery = 0.2;
    void press(engine::Key key, double now, std::vector<engine::InputEvent>& out);
    void release(std::vector<engine::InputEvent>& out);
    void tick(double now, std::vector<engine::InputEvent>& out);
    std::optional<engine::Key> held() const { return held_; }

  private:
    std::optional<engine::Key> held_;
    double next_ = 0;
};

// One stick as four sides. Pushed past kPushed, the side it leans to most goes down; back within
// kCentred it goes up. The gap between the two keeps a stick resting near the edge of its dead
// zone from chattering.
class Stick {
  public:
    static constexpr float kPushed = 0.5f, kCentred = 0.35f; // of the stick's full travel

    void axis(bool vertical, Sint16 value, double now, std::vector<engine::InputEvent>& out);
    Repeat side;

  private:
    float x_ = 0, y_ = 0; // -1 to 1; y grows downwards, as SDL reports it
};

class Pads {
  public:
    Pads() = default;
    ~Pads();
    Pads(const Pads&) = delete;
    Pads& operator=(const Pads&) = delete;

    // Takes a pad's event (plugged in or out, a button, an axis) and appends what it means for
    // the game; returns whether it was a button pressed (the page lets sound start then).
    bool see(const SDL_Event& e, double now, std::vector<engine::InputEvent>& out);
    // The repeats due by `now`.
    void tick(double now, std::vector<engine::InputEvent>& out);
    std::size_t count() const { return pads_.size(); }

  private:
    struct Pad {
        SDL_JoystickID id;
        SDL_GameController* controller;
        Stick stick;
        Repeat dpad;
        bool a_held = false;
    };
    Pad* find(SDL_JoystickID id);
    void button(Pad& pad, Uint8 button, bool down, double now, std::vector<engine::InputEvent>& out);

    std::vector<Pad> pads_;
};

} // namespace sdl
