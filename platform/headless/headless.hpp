// The platform without devices, for tests and headless runs: input comes from a queue, and every
// sound, URL, quit and log line is recorded so tests can read them back.
#pragma once

#include "engine/platform.hpp"

#include <deque>
#include <string>
#include <vector>

namespace headless {

// Every headless frame is this long, so that a run is the same every time and replays exactly.
inline constexpr float kFixedStep = 1.f / 60;

class Audio : public engine::Audio {
  public:
    Clip load(const std::string& path) override;
    Voice play(Clip clip, bool loop, float volume) override;
    void stop(Voice voice) override;
    bool playing(Voice voice) const override;
    void pause_all() override { paused_ = true; }
    void resume_all() override { paused_ = false; }
    void hold(Voice voice, bool held) override;

    // The sound clock; it stands still while the voices are held, as a device's would.
    void advance(double dt) {
        if (!paused_) now_ += dt;
    }
    // How many voices are heard now: none while paused, and none held or played at volume 0.
    std::size_t sounding() const;
    // Seconds of sound clock the voice has played, the time it was held not counted; -1 for none.
    double position(Voice voice) const;
    bool held(Voice voice) const;

    struct Played {
        std::string clip;
        bool loop;
        float volume;
    };
    std::vector<Played> played; // every play, in order

  private:
    struct ClipInfo {
        std::string path;
        double seconds;
    };
    struct VoiceInfo {
        Clip clip;
        double started; // moved on by the time spent held, so that now_ - started is the place
        bool loop, stopped;
        float volume;
        double held_since = -1; // -1: not held
    };
    const VoiceInfo* voice(Voice v) const;
    std::vector<ClipInfo> clips_;
    std::vector<VoiceInfo> voices_;
    double now_ = 0;
    bool paused_ = false;
};

class Platform : public engine::Platform {
  public:
    double now() const override { return now_; }
    // Frames one after another with no waiting between them, each kFixedStep long.
    void run_frames(const std::function<bool(double dt)>& frame) override;
    // Moves the clock, and the sounds with it, on by dt; run_frames does this before each frame.
    void advance(double dt);

    void poll(std::vector<engine::InputEvent>& out) override;
    engine::Vec2 screen_size() const override { return size; }
    void present(const engine::DrawList&) override {}
    engine::Audio& audio() override { return audio_; }
    void open_url(std::string_view url) override { urls.emplace_back(url); }
    void set_orientation(engine::Orientation o) override { orientation = o; }
    void set_fullscreen(bool on) override { fullscreen = on; }
    void quit() override { quit_called = true; }
    void log(std::string_view line) override { logs.emplace_back(line); }

    void push(engine::InputEvent e) { queue_.push_back(e); }
    Audio& recording_audio() { return audio_; }

    engine::Vec2 size{1280, 720};
    std::vector<std::string> urls;
    std::vector<std::string> logs;
    engine::Orientation orientation = engine::Orientation::Auto;
    bool fullscreen = true;
    bool quit_called = false;

  private:
    std::deque<engine::InputEvent> queue_;
    Audio audio_;
    double now_ = 0;
};

} // namespace headless
