// SDL events to engine input.
#include "platform/sdl/input.hpp"

#include <algorithm>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace sdl {

namespace {
// The fingers the page has seen cancelled, whose lift SDL is about to report as a plain one.
std::vector<int>& cancelled() {
    static std::vector<int> ids;
    return ids;
}

using Kind = engine::InputEvent::Kind;

engine::Vec2 mouse_pixels(int x, int y, engine::Vec2 window, engine::Vec2 drawable) {
    const float sx = window.x > 0 ? drawable.x / window.x : 1, sy = window.y > 0 ? drawable.y / window.y : 1;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

// Finger ids are 64-bit; the engine only compares them, and -1 is the mouse.
int finger_id(SDL_FingerID id) {
    return static_cast<int>(static_cast<std::uint64_t>(id) & 0x7fffffff);
}

bool is_back(SDL_Keycode key) {
    return key == SDLK_ESCAPE || key == SDLK_AC_BACK;
}

// A modifier alone is no key to act with: Shift+Tab must not press what the one key presses.
bool is_modifier(SDL_Keycode key) {
    switch (key) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
        return true;
    default:
        return false;
    }
}

engine::Key key_of(const SDL_Keysym& k) {
    switch (k.sym) {
    case SDLK_TAB:
        return (k.mod & KMOD_SHIFT) ? engine::Key::BackTab : engine::Key::Tab;
    case SDLK_LEFT:
        return engine::Key::Left;
    case SDLK_RIGHT:
        return engine::Key::Right;
    case SDLK_UP:
        return engine::Key::Up;
    case SDLK_DOWN:
        return engine::Key::Down;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
        return engine::Key::Enter;
    case SDLK_SPACE:
        return engine::Key::Space;
    default:
        return engine::Key::Other;
    }
}

// Keys that move the focus repeat while held; those that act press once.
bool repeats(engine::Key key) {
    return key != engine::Key::Enter && key != engine::Key::Space && key != engine::Key::Other;
}
} // namespace

std::optional<engine::InputEvent> translate(const SDL_Event& e, engine::Vec2 window, engine::Vec2 drawable) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches also arrive as mouse events; the finger events below carry them instead.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
        return engine::InputEvent{e.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp,
                                  mouse_pixels(e.button.x, e.button.y, window, drawable), -1};
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
        return engine::InputEvent{Kind::PointerMove, mouse_pixels(e.motion.x, e.motion.y, window, drawable),
                                  -1};
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
        const int id = finger_id(e.tfinger.fingerId);
        Kind kind = e.type == SDL_FINGERDOWN ? Kind::PointerDown
                    : e.type == SDL_FINGERUP ? Kind::PointerUp
                                             : Kind::PointerMove;
        if (kind == Kind::PointerUp && std::erase(cancelled(), id) > 0) kind = Kind::PointerCancel;
        return engine::InputEvent{kind, {e.tfinger.x * drawable.x, e.tfinger.y * drawable.y}, id};
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        if (is_back(e.key.keysym.sym)) {
            if (e.key.repeat) return std::nullopt;
            return engine::InputEvent{down ? Kind::BackDown : Kind::BackUp, {}, -1};
        }
        if (is_modifier(e.key.keysym.sym)) return std::nullopt;
        const engine::Key key = key_of(e.key.keysym);
        if (e.key.repeat && !repeats(key)) return std::nullopt;
        return engine::InputEvent{down ? Kind::KeyDown : Kind::KeyUp, {}, -1, key};
    }
    case SDL_QUIT:
        return engine::InputEvent{Kind::Quit, {}, -1};
    default:
        return std::nullopt;
    }
}

void touch_cancelled(SDL_FingerID id) {
    if (cancelled().size() < 64) cancelled().push_back(finger_id(id)); // a lost lift must not pile up
}

// The pixels a point holds stay as they were: a resize changes the size, not the screen.
void WindowSize::see(const SDL_Event& e) {
    if (e.type != SDL_WINDOWEVENT || e.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return;
    const engine::Vec2 points{static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)};
    const float sx = window.x > 0 ? drawable.x / window.x : 1, sy = window.y > 0 ? drawable.y / window.y : 1;
    window = points;
    drawable = {points.x * sx, points.y * sy};
}

void Presence::see(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimised_ = false;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            hidden_ = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            hidden_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            unfocused_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            unfocused_ = false;
            break;
        default:
            break;
        }
    } else if (e.type == SDL_APP_WILLENTERBACKGROUND) {
        background_ = true;
    } else if (e.type == SDL_APP_DIDENTERFOREGROUND) {
        background_ = false;
    }
}

std::optional<engine::InputEvent> Presence::change() {
    if (away() == reported_away_) return std::nullopt;
    reported_away_ = away();
    return engine::InputEvent{reported_away_ ? Kind::Suspend : Kind::Resume, {}, -1};
}

} // namespace sdl

#ifdef __EMSCRIPTEN__
// The page's touchcancel listener (web/shell.html) calls this before SDL hears of the lift.
extern "C" EMSCRIPTEN_KEEPALIVE void storygame_touch_cancelled(int identifier) {
    sdl::touch_cancelled(identifier);
}
#endif
