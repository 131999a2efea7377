// Gamepads through SDL's game controller interface, played with SDL's own virtual pad: plugged in
// while running, its d-pad and stick move, A acts, B is Back, and pulled out it lets go of what it
// held.
#ifdef STORYGAME_HAVE_SDL

#include "platform/sdl/libraries.hpp"
#include "platform/sdl/pads.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Kind = engine::InputEvent::Kind;
using engine::Key;

// What the pads made of the events SDL has queued, as "down a", "up right", "back down".
std::vector<std::string> pump(sdl::Pads& pads, double now) {
    std::vector<engine::InputEvent> out;
    SDL_Event e;
    while (SDL_PollEvent(&e)) pads.see(e, now, out);
    pads.tick(now, out);
    std::vector<std::string> said;
    for (const engine::InputEvent& ev : out) {
        if (ev.kind == Kind::BackDown || ev.kind == Kind::BackUp)
            said.push_back(ev.kind == Kind::BackDown ? "back down" : "back up");
        else
            said.push_back((ev.kind == Kind::KeyDown ? "down " : "up ") +
                           std::string(engine::key_name(ev.key)));
    }
    return said;
}

TEST(Pads, APadPluggedInMovesActsAndGoesBackAndLetsGoWhenPulledOut) {
    sdl::Libraries sdl(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    sdl::Pads pads;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    pump(pads, 0);
    ASSERT_EQ(pads.count(), 1u) << "the pad plugged in while running is taken";
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_TRUE(stick);

    const auto button = [&](SDL_GameControllerButton b, bool down, double now) {
        SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0);
        SDL_JoystickUpdate();
        return pump(pads, now);
    };
    const auto axis = [&](SDL_GameControllerAxis a, float value, double now) {
        SDL_JoystickSetVirtualAxis(stick, a, static_cast<Sint16>(value * 32767));
        SDL_JoystickUpdate();
        return pump(pads, now);
    };
    using Said = std::vector<std::string>;
    EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_A, true, 1), (Said{"down a"}));
    EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_A, false, 1.1), (Said{"up a"}));
    EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_B, true, 1.2), (Said{"back down"}));
    EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_B, false, 1.3), (Said{"back up"}));
    EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_X, true, 1.4), (Said{})) << "no other button means anything";

    // The d-pad held repeats, after a pause and then faster.
    EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true, 2), (Said{"down down"}));
    EXPECT_EQ(pump(pads, 2.4), (Said{}));
    EXPECT_EQ(pump(pads, 2.5), (Said{"down down"}));
    EXPECT_EQ(pump(pads, 2.7), (Said{"down down"}));
    EXPECT_EQ(button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false, 2.8), (Said{"up down"}));

    // The stick: inside its dead zone nothing; past it the side it leans to most; held, it
    // repeats; between the zone's two edges it stays as it was; back in the middle it lets go.
    EXPECT_EQ(axis(SDL_CONTROLLER_AXIS_LEFTX, 0.3f, 3), (Said{}));
    EXPECT_EQ(axis(SDL_CONTROLLER_AXIS_LEFTX, 0.8f, 3), (Said{"down right"}));
    EXPECT_EQ(axis(SDL_CONTROLLER_AXIS_LEFTY, -0.6f, 3.1), (Said{})) << "it still leans right most";
    EXPECT_EQ(axis(SDL_CONTROLLER_AXIS_LEFTX, 0.4f, 3.2), (Said{"up right", "down up"}));
    EXPECT_EQ(pump(pads, 3.75), (Said{"down up"}));
    EXPECT_EQ(axis(SDL_CONTROLLER_AXIS_LEFTY, -0.4f, 3.8), (Said{})) << "between the edges: as it was";
    EXPECT_EQ(axis(SDL_CONTROLLER_AXIS_LEFTY, 0.f, 3.9), (Said{}));
    EXPECT_EQ(axis(SDL_CONTROLLER_AXIS_LEFTX, 0.f, 3.9), (Said{"up up"}));

    // Pulled out with A and the stick held: both are let go, and the pad is gone.
    button(SDL_CONTROLLER_BUTTON_A, true, 4);
    axis(SDL_CONTROLLER_AXIS_LEFTX, -1.f, 4);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    Said gone = pump(pads, 4.1);
    std::sort(gone.begin(), gone.end());
    EXPECT_EQ(gone, (Said{"up a", "up left"}));
    EXPECT_EQ(pads.count(), 0u);
}

} // namespace

#endif
