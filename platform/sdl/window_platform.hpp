// WindowPlatform: the engine's platform on a desktop (or phone) window: a resizable high-DPI
// window with a vsynced renderer, the frame pacing, mixer audio, SDL input, URLs, orientation and
// full screen, and the gamepads plugged in. In a browser the same class runs in the page, which
// calls each frame. Its input reports the window put away and back (Presence), and the world
// suspends itself on that.
#pragma once

#include "engine/platform.hpp"
#include "platform/sdl/assets.hpp"
#include "platform/sdl/audio.hpp"
#include "platform/sdl/input.hpp"
#include "platform/sdl/libraries.hpp"
#include "platform/sdl/pads.hpp"
#include "platform/sdl/renderer.hpp"

#include <memory>
#include <optional>

namespace sdl {

class WindowPlatform : public engine::Platform {
  public:
    // Opens the window; throws std::runtime_error when there is no display to open it on.
    WindowPlatform(const AssetDirs& dirs, int width, int height, const char* title);
    ~WindowPlatform() override;

    double now() const override;
    void run_frames(const std::function<bool(double dt)>& frame) override;
    double rest(double seconds) override {
        rest_ = seconds;
        return resting();
    }
    void poll(std::vector<engine::InputEvent>& out) override;
    engine::Vec2 screen_size() const override;
    void present(const engine::DrawList& list) override;
    engine::Audio& audio() override { return *audio_; }
    void open_url(std::string_view url) override;
    void set_orientation(engine::Orientation orientation) override;
    void set_fullscreen(bool fullscreen) override;
    void quit() override {}
    void log(std::string_view line) override { debug_log(line); }
    // Input from a program rather than the user (the scripted child), read with the next poll.
    void inject(const engine::InputEvent& e) { injected_.push_back(e); }
    // Whether the last frame changed anything and went to the window.
    bool presented() const { return presented_; }
    // For how long the window may sleep before the next frame, waking at any input: what the
    // frame loop said, once the last frame changed nothing and the renderer has nothing of its
    // own left to do; 0 when the next frame comes at the usual pace.
    double resting() const;
    // Art made ahead of need, off the frame (Renderer::work_ahead): a window's frames want it.
    // A page, on one thread, draws its first frame from drafts refined in the frames after.
    void work_ahead(bool on) {
#ifdef __EMSCRIPTEN__
        renderer_->work_ahead(on, true);
#else
        renderer_->work_ahead(on);
#endif
    }
    Renderer& renderer() {
        return *renderer_;
    }
    // The window's title, and on a page its language, title and manifest, follow the game's language.
    void show_language(const std::string& code, const std::string& title);

  protected:
    // Hands the frame drawn to the window: the changed parts (`damage`) of the software renderer's
    // surface, or the whole frame (which, with vsync, waits for the display).
    virtual void send(const std::vector<SDL_Rect>& damage);

  private:
    Libraries libraries_;
    WindowPtr window_;
    RendererPtr sdl_renderer_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Audio> audio_;
    bool vsync_ = false;
    bool software_ = false;
    bool presented_ = true; // the last frame went to the display: its present waited for vsync
    double rest_ = 0;       // what the frame loop said after the last frame
    // The game sets these every frame; SDL is only told when they change.
    std::optional<engine::Orientation> orientation_;
    std::optional<bool> fullscreen_;
    std::vector<engine::InputEvent> injected_;
    Presence presence_;
    Pads pads_;
};

} // namespace sdl
