// The headless platform. A sound "plays" for the length of its clip, read from the file's headers.
#include "platform/headless/headless.hpp"

#include "platform/headless/clip_seconds.hpp"

namespace headless {

Audio::Clip Audio::load(const std::string& path) {
    for (std::size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].path == path) return static_cast<Clip>(i);
    clips_.push_back({path, clip_seconds(path)});
    clips_loaded.push_back(path);
    return static_cast<Clip>(clips_.size() - 1);
}

Audio::Voice Audio::play(Clip clip, bool loop, float) {
    if (clip < 0 || static_cast<std::size_t>(clip) >= clips_.size()) return -1;
    played.push_back({clips_[static_cast<std::size_t>(clip)].path, loop});
    voices_.push_back({clip, now_, loop, false});
    return static_cast<Voice>(voices_.size() - 1);
}

void Audio::stop(Voice voice) {
    if (voice >= 0 && static_cast<std::size_t>(voice) < voices_.size())
        voices_[static_cast<std::size_t>(voice)].stopped = true;
}

bool Audio::playing(Voice voice) const {
    if (voice < 0 || static_cast<std::size_t>(voice) >= voices_.size()) return false;
    const VoiceInfo& v = voices_[static_cast<std::size_t>(voice)];
    if (v.stopped) return false;
    return v.loop || now_ - v.started < clips_[static_cast<std::size_t>(v.clip)].seconds;
}

std::size_t Audio::sounding() const {
    if (paused_) return 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < voices_.size(); ++i) n += playing(static_cast<Voice>(i));
    return n;
}

double Audio::position(Voice voice) const {
    if (voice < 0 || static_cast<std::size_t>(voice) >= voices_.size()) return -1;
    return now_ - voices_[static_cast<std::size_t>(voice)].started;
}

void Platform::run_frames(const std::function<bool(double dt)>& frame) {
    do advance(kFixedStep);
    while (frame(kFixedStep));
}

void Platform::advance(double dt) {
    now_ += dt;
    audio_.advance(dt);
}

void Platform::poll(std::vector<engine::InputEvent>& out) {
    while (!queue_.empty()) {
        out.push_back(queue_.front());
        queue_.pop_front();
    }
}

} // namespace headless
