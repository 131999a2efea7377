// The engine's view of the device: the clock and frame pacing, input, drawing, sound and the few
// system calls the game makes.
// Implemented twice: on SDL for the desktop and without devices for tests and headless runs.
#pragma once

#include "engine/keys.hpp"
#include "engine/math.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct DrawList;

struct InputEvent {
    // PointerCancel: the touch was taken away (the browser's touchcancel) and lets go of what it
    // held without a release over it. Suspend: the game was put away (minimised, hidden, out of
    // focus, the page hidden); Resume: it is back. The world stands still in between
    // (World::suspend), and every finger down when it went away counts as cancelled. KeyDown
    // and KeyUp are the keys and pad buttons of engine/keys.hpp; a key held down repeats as
    // further KeyDowns.
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        PointerCancel,
        BackDown,
        BackUp,
        KeyDown,
        KeyUp,
        Quit,
        Suspend,
        Resume
    };
    // A cancel of every finger at once.
    static constexpr int kEveryFinger = -2;
    Kind kind;
    Vec2 screen{};   // pixels from the top-left corner, for pointer events
    int finger = -1; // -1 is the mouse; touches carry their finger id
    Key key = Key::Other;
};

enum class Orientation { LandscapeLeft, LandscapeRight, Portrait, Auto };

class Audio {
  public:
    using Clip = std::int32_t;  // -1 when the clip could not be loaded
    using Voice = std::int32_t; // -1 when nothing plays
    virtual ~Audio() = default;
    virtual Clip load(const std::string& path) = 0;
    // Clips that will be loaded soon (a scene's, as it loads or before it is asked for): a
    // platform may decode them now, off the frame, so that their first load and play cost the
    // frame nothing. Paths are those load() takes; by default nothing is done ahead.
    virtual void prepare(const std::vector<std::string>& /*paths*/) {}
    virtual Voice play(Clip clip, bool loop, float volume) = 0;
    virtual void stop(Voice voice) = 0;
    virtual bool playing(Voice voice) const = 0;
    // Holds every voice, music included, where it is; resume_all plays them on from there. A
    // voice started while held is held from its start.
    virtual void pause_all() = 0;
    virtual void resume_all() = 0;
    // Holds one voice where it is, or lets it play on from there; a held voice stays held
    // through resume_all.
    virtual void hold(Voice voice, bool held) = 0;
};

class Platform {
  public:
    virtual ~Platform() = default;

    // Seconds on the platform's clock: real time on a device; headless, one fixed step a frame.
    virtual double now() const = 0;
    // Calls `frame` once a frame, with the seconds since the previous frame, until it returns
    // false. A window keeps to the display (vsync, or 60 Hz sleeping between frames), a browser
    // page to the page's own frames; headless runs as fast as it can with a fixed 1/60 s step.
    virtual void run_frames(const std::function<bool(double dt)>& frame) = 0;

    // Told after each frame: for this many seconds from now nothing will change unless input
    // comes (World::quiet_for), so a platform that can may sleep until then or until input,
    // rather than make frames that would all be the same as the last; 0 after a frame that
    // changed anything. Returns how long it will sleep at most: 0 where it keeps its pace (it
    // cannot sleep, or its own drawing is not done; headless keeps its fixed step either way).
    virtual double rest(double /*seconds*/) { return 0; }
    // Appends the input that arrived since the last call.
    virtual void poll(std::vector<InputEvent>& out) = 0;
    // The drawable size in pixels.
    virtual Vec2 screen_size() const = 0;
    virtual void present(const DrawList& list) = 0;

    virtual Audio& audio() = 0;
    virtual void open_url(std::string_view url) = 0;
    virtual void set_orientation(Orientation orientation) = 0;
    virtual void set_fullscreen(bool fullscreen) = 0;
    virtual void quit() = 0;
    virtual void log(std::string_view line) = 0;
};

} // namespace engine
