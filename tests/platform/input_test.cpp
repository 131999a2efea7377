// SDL events as the engine's input: mouse and fingers are the pointer in drawable pixels, the
// mouse events SDL makes up from touches are dropped, Escape and Android's Back are the Back key,
// and the window put away and back is reported as suspend and resume.
#ifdef STORYGAME_HAVE_SDL

#include "platform/sdl/input.hpp"
#include "platform/sdl/window_platform.hpp"
#include "tests/support/env.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Kind = engine::InputEvent::Kind;
const engine::Vec2 kWindow{640, 360}, kDrawable{1280, 720}; // a high-DPI screen: two pixels a point

SDL_Event mouse_button(Uint32 type, Uint32 which, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

TEST(SdlInput, PointerEventsComeInDrawablePixels) {
    struct Case {
        SDL_Event event;
        Kind kind;
        engine::Vec2 at;
        int finger;
    };
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 10;
    motion.motion.y = 20;
    const std::vector<Case> cases = {
        {mouse_button(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_LEFT, 100, 50), Kind::PointerDown, {200, 100}, -1},
        {mouse_button(SDL_MOUSEBUTTONUP, 0, SDL_BUTTON_LEFT, 320, 180), Kind::PointerUp, {640, 360}, -1},
        {motion, Kind::PointerMove, {20, 40}, -1},
        {finger(SDL_FINGERDOWN, 3, 0.5f, 0.25f), Kind::PointerDown, {640, 180}, 3},
        {finger(SDL_FINGERMOTION, 3, 1.f, 1.f), Kind::PointerMove, {1280, 720}, 3},
        {finger(SDL_FINGERUP, 4, 0, 0), Kind::PointerUp, {0, 0}, 4},
    };
    for (const Case& c : cases) {
        const auto ev = sdl::translate(c.event, kWindow, kDrawable);
        ASSERT_TRUE(ev) << c.event.type;
        EXPECT_EQ(ev->kind, c.kind);
        EXPECT_EQ(ev->screen, c.at) << c.event.type;
        EXPECT_EQ(ev->finger, c.finger);
    }
}

// The page tells of a cancelled touch before SDL reports its lift: that lift, and only that one,
// is a cancel.
TEST(SdlInput, ALiftTheBrowserCancelledIsACancel) {
    sdl::touch_cancelled(7);
    const auto kind = [](SDL_FingerID id) {
        return sdl::translate(finger(SDL_FINGERUP, id, 0.5f, 0.5f), kWindow, kDrawable)->kind;
    };
    EXPECT_EQ(kind(8), Kind::PointerUp) << "another finger's lift";
    EXPECT_EQ(kind(7), Kind::PointerCancel);
    EXPECT_EQ(kind(7), Kind::PointerUp) << "the next lift of that finger is a lift again";
}

TEST(SdlInput, TouchMadeMiceOtherButtonsAndOtherKeysAreDropped) {
    SDL_Event touch_motion{};
    touch_motion.type = SDL_MOUSEMOTION;
    touch_motion.motion.which = SDL_TOUCH_MOUSEID;
    for (const SDL_Event& e :
         {mouse_button(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT, 1, 1),
          mouse_button(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT, 1, 1), touch_motion,
          mouse_button(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_RIGHT, 1, 1),
          key(SDL_KEYDOWN, SDLK_ESCAPE, 1) /* held: a repeat */, key(SDL_KEYDOWN, SDLK_LSHIFT),
          key(SDL_KEYDOWN, SDLK_RETURN, 1), key(SDL_KEYDOWN, SDLK_SPACE, 1), key(SDL_KEYDOWN, SDLK_a, 1)})
        EXPECT_FALSE(sdl::translate(e, kWindow, kDrawable)) << e.type;
}

// The keys that move the focus repeat while held; those that act press once (their repeats are
// dropped above). A modifier alone is no key, but Shift makes Tab go back.
TEST(SdlInput, KeysComeAsTheKeysOfTheGame) {
    struct Case {
        SDL_Event event;
        Kind kind;
        engine::Key key;
    };
    const Case cases[] = {
        {key(SDL_KEYDOWN, SDLK_TAB), Kind::KeyDown, engine::Key::Tab},
        {key(SDL_KEYDOWN, SDLK_TAB, 1, KMOD_LSHIFT), Kind::KeyDown, engine::Key::BackTab},
        {key(SDL_KEYDOWN, SDLK_LEFT, 1), Kind::KeyDown, engine::Key::Left},
        {key(SDL_KEYDOWN, SDLK_RIGHT), Kind::KeyDown, engine::Key::Right},
        {key(SDL_KEYDOWN, SDLK_UP), Kind::KeyDown, engine::Key::Up},
        {key(SDL_KEYUP, SDLK_DOWN), Kind::KeyUp, engine::Key::Down},
        {key(SDL_KEYDOWN, SDLK_RETURN), Kind::KeyDown, engine::Key::Enter},
        {key(SDL_KEYUP, SDLK_KP_ENTER), Kind::KeyUp, engine::Key::Enter},
        {key(SDL_KEYDOWN, SDLK_SPACE), Kind::KeyDown, engine::Key::Space},
        {key(SDL_KEYDOWN, SDLK_a), Kind::KeyDown, engine::Key::Other},
        {key(SDL_KEYUP, SDLK_F5), Kind::KeyUp, engine::Key::Other},
    };
    for (const Case& c : cases) {
        const auto ev = sdl::translate(c.event, kWindow, kDrawable);
        ASSERT_TRUE(ev) << c.event.key.keysym.sym;
        EXPECT_EQ(ev->kind, c.kind) << c.event.key.keysym.sym;
        EXPECT_EQ(ev->key, c.key) << c.event.key.keysym.sym;
    }
}

TEST(SdlInput, EscapeAndBackAreTheBackKeyAndClosingQuits) {
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        EXPECT_EQ(sdl::translate(key(SDL_KEYDOWN, k), kWindow, kDrawable)->kind, Kind::BackDown);
        EXPECT_EQ(sdl::translate(key(SDL_KEYUP, k), kWindow, kDrawable)->kind, Kind::BackUp);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(sdl::translate(quit, kWindow, kDrawable)->kind, Kind::Quit);
}

SDL_Event window_event(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
SDL_Event app_event(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// Put away while any of minimised, hidden, out of focus or in the background holds; each change
// of that is reported once, and nothing else is. Each step here is a batch of its own.
TEST(SdlInput, TheWindowPutAwayAndBackSuspendsAndResumesOnce) {
    struct Step {
        SDL_Event event;
        std::optional<Kind> report;
    };
    const std::vector<Step> steps = {
        {window_event(SDL_WINDOWEVENT_FOCUS_LOST), Kind::Suspend},
        {window_event(SDL_WINDOWEVENT_MINIMIZED), std::nullopt},
        {window_event(SDL_WINDOWEVENT_HIDDEN), std::nullopt},
        {window_event(SDL_WINDOWEVENT_SHOWN), std::nullopt},
        {window_event(SDL_WINDOWEVENT_RESTORED), std::nullopt}, // shown but still out of focus
        {window_event(SDL_WINDOWEVENT_FOCUS_GAINED), Kind::Resume},
        {window_event(SDL_WINDOWEVENT_RESIZED), std::nullopt},
        {window_event(SDL_WINDOWEVENT_MINIMIZED), Kind::Suspend},
        {window_event(SDL_WINDOWEVENT_MAXIMIZED), Kind::Resume},
        {window_event(SDL_WINDOWEVENT_HIDDEN), Kind::Suspend},
        {window_event(SDL_WINDOWEVENT_SHOWN), Kind::Resume},
        {app_event(SDL_APP_WILLENTERBACKGROUND), Kind::Suspend},
        {window_event(SDL_WINDOWEVENT_FOCUS_GAINED), std::nullopt},
        {app_event(SDL_APP_DIDENTERFOREGROUND), Kind::Resume},
        {key(SDL_KEYDOWN, SDLK_ESCAPE), std::nullopt},
    };
    sdl::Presence presence;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        presence.see(steps[i].event);
        const auto got = presence.change();
        EXPECT_EQ(got ? std::optional<Kind>(got->kind) : std::nullopt, steps[i].report) << "step " << i;
    }
}

// The window's batches as they come: SDL hides and shows the window while it makes it (the page
// brings enter, focus, shown, hidden, focus, shown in its first batch), which is no absence; a
// hide in a batch of its own is, and so is one that the same batch does not undo.
TEST(SdlInput, OnlyAnAbsenceThatOutlastsItsBatchSuspends) {
    testing_support::Env video{"SDL_VIDEODRIVER", "dummy"};
    testing_support::Env audio{"SDL_AUDIODRIVER", "dummy"};
    sdl::WindowPlatform platform({"art", "sound", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
                                 800, 600, "presence");
    std::vector<engine::InputEvent> events;
    platform.poll(events); // what opening the window brought
    struct Batch {
        std::vector<Uint8> window_events;
        std::vector<Kind> reports;
    };
    const Batch batches[] = {
        {{SDL_WINDOWEVENT_ENTER, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_HIDDEN,
          SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_SHOWN},
         {}},
        {{SDL_WINDOWEVENT_HIDDEN}, {Kind::Suspend}},
        {{SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_FOCUS_LOST}, {}}, // shown, but out of focus
        {{SDL_WINDOWEVENT_FOCUS_GAINED}, {Kind::Resume}},
        {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_LOST}, {Kind::Suspend}},
        {{SDL_WINDOWEVENT_FOCUS_GAINED}, {Kind::Resume}},
    };
    for (std::size_t i = 0; i < std::size(batches); ++i) {
        for (Uint8 what : batches[i].window_events) {
            SDL_Event e = window_event(what);
            SDL_PushEvent(&e);
        }
        events.clear();
        platform.poll(events);
        std::vector<Kind> got;
        for (const engine::InputEvent& ev : events) got.push_back(ev.kind);
        EXPECT_EQ(got, batches[i].reports) << "batch " << i;
    }
}

// SDL takes in a batch of events at once: a touch, the window made smaller, a touch. The one
// before the resize is placed at the old size, the one after it at the new.
TEST(SdlInput, ATouchIsPlacedAtTheSizeTheWindowHadWhenItCame) {
    testing_support::Env video{"SDL_VIDEODRIVER", "dummy"};
    testing_support::Env audio{"SDL_AUDIODRIVER", "dummy"};
    sdl::WindowPlatform platform({"art", "sound", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
                                 800, 600, "resize");
    std::vector<engine::InputEvent> events;
    platform.poll(events); // what opening the window brought
    ASSERT_EQ(platform.screen_size().x, 800);
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 400;
    resize.window.data2 = 300;
    for (SDL_Event e : {finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), resize, finger(SDL_FINGERUP, 1, 0.5f, 0.5f)})
        SDL_PushEvent(&e);
    events.clear();
    platform.poll(events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].screen, (engine::Vec2{400, 300}));
    EXPECT_EQ(events[1].screen, (engine::Vec2{200, 150}));
}

} // namespace

#endif
