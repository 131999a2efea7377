#include "platform/sdl/window_platform.hpp"

#include "platform/sdl/input.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

// The browser lets the page's sound start at a tap, a click or a key, but a gamepad's button is
// no page event: at one, the page asks for its sound itself (as SDL does at those events).
// clang-format off
EM_JS(void, let_page_sound_start, (), {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === 'suspended') context.resume();
});
// clang-format on
#endif

namespace sdl {

namespace {
const char* hint_for(engine::Orientation o) {
    switch (o) {
    case engine::Orientation::LandscapeLeft:
        return "LandscapeLeft";
    case engine::Orientation::LandscapeRight:
        return "LandscapeRight";
    case engine::Orientation::Portrait:
        return "Portrait";
    case engine::Orientation::Auto:
        break;
    }
    return "LandscapeLeft LandscapeRight Portrait PortraitUpsideDown";
}

// The software renderer's frames go to the window as they are (shared memory on X11). Otherwise SDL
// shows them through a GPU texture, loading a GL stack (on a machine without a GPU, a software GL
// of some 60 MB and a thread per core) to copy one picture a frame.
void software_to_the_window() {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
}

// Hints that must be set before SDL starts; returns the subsystems the window needs.
Uint32 prepare() {
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1"); // Back arrives as a key, not as quit
    // Touches come as finger events; SDL need not make mouse events up from them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2"); // draw at the real pixel size there too
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (driver && SDL_strcasecmp(driver, "software") == 0) software_to_the_window();
    return SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;
}

// The longest sleep at rest: what SDL sees only when it looks (a gamepad plugged in) is seen
// within this.
constexpr double kLongestRest = 1;

void pad_pressed() {
#ifdef __EMSCRIPTEN__
    let_page_sound_start();
#endif
}

} // namespace

WindowPlatform::WindowPlatform(const AssetDirs& dirs, int width, int height, const char* title)
    : libraries_(prepare()) {
#ifndef __EMSCRIPTEN__
    // The frames are drawn on this thread: it asks to be run before the machine's other work when
    // both are ready (on Linux a lower nice value, set directly or through RealtimeKit), so that a
    // busy machine does not stretch a frame. Refused, it runs as before.
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
#endif
    // Sprites are drawn in order, never tested for depth: a GPU renderer (the page's WebGL among
    // them) needs no depth buffer, made and cleared at the whole screen's size for nothing.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    window_.reset(SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    sdl_renderer_.reset(
        SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!sdl_renderer_) {
        software_to_the_window();
        sdl_renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!sdl_renderer_) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl_renderer_.get(), &info);
    // The software renderer takes the vsync flag and then presents at once: it has no display to wait for.
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && !(info.flags & SDL_RENDERER_SOFTWARE);
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // The software renderer draws straight into the window's surface, which keeps its pixels.
    renderer_ = std::make_unique<Renderer>(sdl_renderer_.get(), dirs, debug_log, !software_, software_);
    audio_ = std::make_unique<Audio>(dirs.sound, debug_log);
}

WindowPlatform::~WindowPlatform() {
    // Sounds and textures go before the device and renderer they belong to.
    audio_.reset();
    renderer_.reset();
    sdl_renderer_.reset();
    window_.reset();
}

double WindowPlatform::now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

#ifdef __EMSCRIPTEN__
namespace {
// The page calls a frame at a time and keeps doing so after main has returned.
struct PageLoop {
    WindowPlatform* platform;
    std::function<bool(double)> frame;
    double last;
    bool resting = false; // the page's frames are held until the rest is over or input comes
    long wake_timer = 0;
    bool ended = false;
};

void wake(PageLoop& loop) {
    if (!loop.resting || loop.ended) return;
    loop.resting = false;
    emscripten_clear_timeout(loop.wake_timer);
    emscripten_resume_main_loop();
}

void rest_over(void* arg) {
    wake(*static_cast<PageLoop*>(arg));
}

// Called as each event is queued (from the page's own event handlers): the next frame takes it.
int event_came(void* arg, SDL_Event*) {
    wake(*static_cast<PageLoop*>(arg));
    return 1;
}

void page_frame(void* arg) {
    auto& loop = *static_cast<PageLoop*>(arg);
    if (loop.ended) return;
    const double now = loop.platform->now();
    const double dt = now - loop.last;
    loop.last = now;
    try {
        const bool go_on = loop.frame(dt);
        // At rest the page asks for no frames at all, so the browser has nothing to do either.
        if (const double rest = loop.platform->resting(); go_on && rest > 0 && !loop.resting) {
            loop.resting = true;
            emscripten_pause_main_loop();
            loop.wake_timer = emscripten_set_timeout(rest_over, rest * 1000, &loop);
        }
        if (go_on) return;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "storygame: %s\n", e.what());
    }
    loop.ended = true;
    emscripten_cancel_main_loop();
}

// A hidden page gets no frames, so the window's hidden and shown events would wait for the page
// to come back, with the sound playing on meanwhile. One frame at once lets the world see them as
// they happen. SDL's own listener, added with the window, has queued the event by now. The time
// the page spent hidden is no time for the game.
EM_BOOL page_visibility(int, const EmscriptenVisibilityChangeEvent*, void* arg) {
    auto& loop = *static_cast<PageLoop*>(arg);
    loop.last = loop.platform->now();
    wake(loop);
    page_frame(arg);
    return EM_FALSE;
}
} // namespace

void WindowPlatform::run_frames(const std::function<bool(double dt)>& frame) {
    static PageLoop loop;
    loop = {this, frame, now()};
    emscripten_set_visibilitychange_callback(&loop, EM_FALSE, page_visibility);
    SDL_AddEventWatch(event_came, &loop);
    // 0: at the page's own frames; 1: main does not go on, so what it holds stays alive.
    emscripten_set_main_loop_arg(page_frame, &loop, 0, 1);
}
#else
namespace {
constexpr double kFrame = 1.0 / 60;          // the pace when the display does not set one
constexpr double kShortestFrame = 1.0 / 240; // a vsync that does not wait must not spin a core
constexpr double kAwayFrame = 1.0 / 20;      // put away, only the way back is looked for
// Frames this quick for this long mean a vsync that does not wait (no display behind it, a driver
// that ignores it): the window paces itself at 60 Hz instead.
constexpr double kQuickFrame = 1.0 / 200;
constexpr int kQuickFrames = 30;

void sleep_until(double due, double now) {
    // Rounded up: a frame a little late keeps the pace, one early starts drifting above 60 Hz.
    if (due > now) SDL_Delay(static_cast<Uint32>(std::ceil((due - now) * 1000)));
}

// Input that comes meanwhile ends the wait at once and stays queued for the frame's poll.
void wait_for_input(double due, double now) {
    if (due > now) SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil((due - now) * 1000)));
}

} // namespace

void WindowPlatform::run_frames(const std::function<bool(double dt)>& frame) {
    double last = now();
    int quick = 0;
    for (bool first = true;; first = false) {
        // With vsync the present of the last frame has waited for the display; without it (or with
        // nothing presented), the thread sleeps until the next 60th of a second. A minimised
        // window may not wait at all. The first frame waits for nothing: the window is empty.
        // At rest it sleeps until the world changes, or until input.
        if (const double rest = first ? 0 : resting(); rest > 0)
            wait_for_input(last + rest, now());
        else if (!first)
            sleep_until(last + (presence_.away()       ? kAwayFrame
                                : vsync_ && presented_ ? kShortestFrame
                                                       : kFrame),
                        now());
        const double t = now();
        const double dt = t - last;
        last = t;
        quick = vsync_ && presented_ && dt < kQuickFrame ? quick + 1 : 0;
        if (quick >= kQuickFrames) vsync_ = false;
        if (!frame(dt)) break;
    }
    // The game is closing: had the worker gone on with the next scenes' art while the scene
    // playing was let go, the run's peak memory would be at its very end.
    renderer_->stop_ahead();
}
#endif

double WindowPlatform::resting() const {
    // With a gamepad SDL waits by looking for events every millisecond, and a direction held
    // repeats on the frames' clock (Pads::tick): the frames keep their pace.
    if (rest_ <= 0 || presented_ || !renderer_->at_rest() || SDL_NumJoysticks() > 0) return 0;
    return std::min(rest_, kLongestRest);
}

void WindowPlatform::poll(std::vector<engine::InputEvent>& out) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_.get(), &ww, &wh);
    WindowSize size{{static_cast<float>(ww), static_cast<float>(wh)}, screen_size()};
    const double t = now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // What the window showed may be gone (uncovered, resized, back from minimised).
        if (e.type == SDL_WINDOWEVENT && e.window.event != SDL_WINDOWEVENT_MOVED &&
            e.window.event != SDL_WINDOWEVENT_ENTER && e.window.event != SDL_WINDOWEVENT_LEAVE)
            renderer_->repaint_all();
        size.see(e);
        if (auto ev = translate(e, size.window, size.drawable)) out.push_back(*ev);
        if (pads_.see(e, t, out)) pad_pressed();
        presence_.see(e);
    }
    pads_.tick(t, out);
    if (auto ev = presence_.change()) out.push_back(*ev);
    out.insert(out.end(), injected_.begin(), injected_.end());
    injected_.clear();
}

engine::Vec2 WindowPlatform::screen_size() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_renderer_.get(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void WindowPlatform::present(const engine::DrawList& list) {
    const std::vector<SDL_Rect>& damage = renderer_->draw(list);
    presented_ = !damage.empty();
    if (presented_) send(damage); // else the window shows this frame already
}

void WindowPlatform::send(const std::vector<SDL_Rect>& damage) {
    if (!software_) {
        SDL_RenderPresent(sdl_renderer_.get());
        return;
    }
    // Only what changed goes to the window.
    SDL_RenderFlush(sdl_renderer_.get());
    if (SDL_UpdateWindowSurfaceRects(window_.get(), damage.data(), static_cast<int>(damage.size())) != 0)
        SDL_RenderPresent(sdl_renderer_.get());
}

#ifdef __EMSCRIPTEN__
namespace {
// The page's own script (web/shell.html) knows each language's title and manifest.
// clang-format off
EM_JS(void, page_language, (const char* code), {
    if (window.storygameLanguage) window.storygameLanguage(UTF8ToString(code));
});
// clang-format on
} // namespace
#endif

void WindowPlatform::show_language(const std::string& code, const std::string& title) {
    SDL_SetWindowTitle(window_.get(), title.c_str());
#ifdef __EMSCRIPTEN__
    page_language(code.c_str());
#else
    (void)code;
#endif
}

void WindowPlatform::open_url(std::string_view url) {
    const std::string u(url);
    if (SDL_OpenURL(u.c_str()) != 0) debug_log("cannot open " + u + ": " + SDL_GetError());
}

void WindowPlatform::set_orientation(engine::Orientation orientation) {
    if (orientation_ == orientation) return;
    orientation_ = orientation;
    SDL_SetHint(SDL_HINT_ORIENTATIONS, hint_for(orientation));
}

void WindowPlatform::set_fullscreen(bool fullscreen) {
    if (fullscreen_ == fullscreen) return;
    fullscreen_ = fullscreen;
    if (SDL_SetWindowFullscreen(window_.get(), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        debug_log(std::string("cannot change full screen: ") + SDL_GetError());
}

} // namespace sdl
