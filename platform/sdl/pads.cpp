// Gamepads as keys.
#include "platform/sdl/pads.hpp"

#include <algorithm>
#include <cmath>

namespace sdl {

namespace {
using Kind = engine::InputEvent::Kind;
using engine::Key;

engine::InputEvent key_event(bool down, Key key) {
    return {down ? Kind::KeyDown : Kind::KeyUp, {}, -1, key};
}

std::optional<Key> side_of(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return Key::PadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return Key::PadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return Key::PadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return Key::PadRight;
    default:
        return std::nullopt;
    }
}
} // namespace

// Lets go of the side held before, so its key-up comes ahead of the new key-down and at most one
// side is down. Pressed at 10.0, the first repeat is due at 10.5.
void Repeat::press(Key key, double now, std::vector<engine::InputEvent>& out) {
    release(out);
    held_ = key;
    next_ = now + kFirst;
    out.push_back(key_event(true, key));
}

void Repeat::release(std::vector<engine::InputEvent>& out) {
    if (held_) out.push_back(key_event(false, *held_));
    held_.reset();
}

// A repeat is another key-down with no key-up between. The next is counted from `now`, not from
// the time missed: due at 10.5 but ticked at 11.3, it sends one repeat and waits until 11.5, with
// no burst to catch up.
void Repeat::tick(double now, std::vector<engine::InputEvent>& out) {
    if (!held_ || now < next_) return;
    next_ = now + kEvery;
    out.push_back(key_event(true, *held_));
}

// An event carries one axis, so the other keeps its last value. SDL's range reaches -32768, which
// would divide to just under -1, hence the clamp.
void Stick::axis(bool vertical, Sint16 value, double now, std::vector<engine::InputEvent>& out) {
    (vertical ? y_ : x_) = std::max(-1.f, static_cast<float>(value) / 32767.f);
    // The larger axis decides, not the distance from the centre: a diagonal of 0.4 and 0.4 does
    // not count as pushed.
    const float ax = std::abs(x_), ay = std::abs(y_), far = std::max(ax, ay);
    if (far < kCentred) {
        side.release(out);
        return;
    }
    // Moved from 0.6 back to 0.4, a side stays held; moved from rest to 0.4, none is pressed.
    if (far < kPushed) return; // between the two: as it was
    const Key to = ax >= ay ? (x_ < 0 ? Key::PadLeft : Key::PadRight) : (y_ < 0 ? Key::PadUp : Key::PadDown);
    // Axis events keep coming while the stick moves; pressing the same side again would restart
    // its repeat delay each time.
    if (side.held() != to) side.press(to, now, out);
}

Pads::~Pads() {
    for (Pad& p : pads_) SDL_GameControllerClose(p.controller);
}

Pads::Pad* Pads::find(SDL_JoystickID id) {
    auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == id; });
    return it == pads_.end() ? nullptr : &*it;
}

bool Pads::see(const SDL_Event& e, double now, std::vector<engine::InputEvent>& out) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        // Here `which` is a device index, while in the other events it is an instance id, so the
        // id is asked of the opened controller.
        SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
        if (!c) return false;
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        if (find(id))
            SDL_GameControllerClose(c); // SDL counts the opens: this only takes back the second
        else
            pads_.push_back({id, c, {}, {}});
        return false;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        Pad* pad = find(e.cdevice.which);
        if (!pad) return false;
        if (pad->a_held) out.push_back(key_event(false, Key::PadA));
        pad->dpad.release(out);
        pad->stick.side.release(out);
        SDL_GameControllerClose(pad->controller);
        // Comes last because `pad` points into this vector. The test uses the event's id, since
        // erasing moves the elements about.
        std::erase_if(pads_, [&](const Pad& p) { return p.id == e.cdevice.which; });
        return false;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        Pad* pad = find(e.cbutton.which);
        if (!pad) return false;
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        button(*pad, e.cbutton.button, down, now, out);
        return down;
    }
    case SDL_CONTROLLERAXISMOTION:
        if (Pad* pad = find(e.caxis.which);
            pad && (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY))
            pad->stick.axis(e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY, e.caxis.value, now, out);
        return false;
    default:
        return false;
    }
}

// B is Back, pressed and released as the key is; a B held while its pad is pulled out is never
// released, since Back acts on the release.
void Pads::button(Pad& pad, Uint8 button, bool down, double now, std::vector<engine::InputEvent>& out) {
    if (button == SDL_CONTROLLER_BUTTON_B) {
        out.push_back({down ? Kind::BackDown : Kind::BackUp, {}, -1});
    } else if (button == SDL_CONTROLLER_BUTTON_A) {
        if (down == pad.a_held) return;
        pad.a_held = down;
        out.push_back(key_event(down, Key::PadA));
    } else if (const std::optional<Key> side = side_of(button)) {
        // A new side replaces the old. With Up held, pressing Right releases Up; Up's own
        // button-up then finds Right held and is ignored, and letting go of Right does not bring
        // Up back.
        if (down)
            pad.dpad.press(*side, now, out);
        else if (pad.dpad.held() == side)
            pad.dpad.release(out);
    }
}

void Pads::tick(double now, std::vector<engine::InputEvent>& out) {
    for (Pad& p : pads_) {
        p.dpad.tick(now, out);
        p.stick.side.tick(now, out);
    }
}

} // namespace sdl
