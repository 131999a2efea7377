// The headless platform. A sound "plays" for the length of its clip, read from the file's headers.
#include "platform/headless/headless.hpp"

#include "platform/headless/clip_seconds.hpp"

namespace headless {

Audio::Clip Audio::load(const std::string& path) {
    for (std::size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].path == path) return static_cast<Clip>(i);
    // The length is read from the file once; loading the same path again returns the same clip
    // number.
    clips_.push_back({path, clip_seconds(path)});
    return static_cast<Clip>(clips_.size() - 1);
}

Audio::Voice Audio::play(Clip clip, bool loop, float volume) {
    if (clip < 0 || static_cast<std::size_t>(clip) >= clips_.size()) return -1;
    played.push_back({clips_[static_cast<std::size_t>(clip)].path, loop, volume});
    // Voices are added and never removed, so a voice's number stays its index even after it has
    // stopped or ended.
    voices_.push_back({clip, now_, loop, false, volume});
    return static_cast<Voice>(voices_.size() - 1);
}

const Audio::VoiceInfo* Audio::voice(Voice v) const {
    if (v < 0 || static_cast<std::size_t>(v) >= voices_.size()) return nullptr;
    return &voices_[static_cast<std::size_t>(v)];
}

void Audio::stop(Voice v) {
    if (voice(v)) voices_[static_cast<std::size_t>(v)].stopped = true;
}

void Audio::hold(Voice v, bool held) {
    if (!voice(v)) return;
    VoiceInfo& info = voices_[static_cast<std::size_t>(v)];
    // Holding a voice already held keeps the first moment, and releasing one that is not held
    // changes nothing.
    if (held && info.held_since < 0) {
        info.held_since = now_;
    } else if (!held && info.held_since >= 0) {
        // A voice started at 2, held at 5 and released at 9 now counts as started at 6, so its
        // place is still 3.
        info.started += now_ - info.held_since;
        info.held_since = -1;
    }
}

bool Audio::held(Voice v) const {
    const VoiceInfo* info = voice(v);
    return info && info->held_since >= 0;
}

bool Audio::playing(Voice v) const {
    const VoiceInfo* info = voice(v);
    if (!info || info->stopped) return false;
    // A loop ends only through stop(). A held voice's position stands still, so it counts as
    // playing however long it is held.
    return info->loop || position(v) < clips_[static_cast<std::size_t>(info->clip)].seconds;
}

std::size_t Audio::sounding() const {
    if (paused_) return 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        const VoiceInfo& info = voices_[i];
        n += playing(static_cast<Voice>(i)) && info.held_since < 0 && info.volume > 0;
    }
    return n;
}

double Audio::position(Voice v) const {
    const VoiceInfo* info = voice(v);
    if (!info) return -1;
    return (info->held_since >= 0 ? info->held_since : now_) - info->started;
}

void Platform::run_frames(const std::function<bool(double dt)>& frame) {
    // The clock moves before the frame is called, so even the first frame sees time one step on; a
    // frame returning false is the last.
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
