// AudioSource: one sound of an object, played from the start, stopped, asked whether it plays.
#pragma once

#include "engine/component.hpp"
#include "engine/platform.hpp"
#include "engine/reflect.hpp"

namespace engine {

class AudioSource : public Component {
  public:
    static constexpr std::string_view type_name = "AudioSource";
    static void describe(Reflect<AudioSource>& r) {
        r.field("clip", &AudioSource::clip)
            .asset(AssetKind::Sound)
            .field("loop", &AudioSource::loop)
            .field("volume", &AudioSource::volume)
            .within(limits::kFraction)
            .field("play_on_start", &AudioSource::play_on_start)
            .field("music", &AudioSource::music)
            .method("play", &AudioSource::play)
            .method("stop", &AudioSource::stop);
    }
    void start() override;
    void on_destroy() override { stop(); }

    void play();
    void stop();
    bool is_playing() const;
    // Holds the voice while the music is off, lets it go on when it is on again.
    void follow_music_switch();

    std::string clip; // path under assets/sound
    bool loop = false;
    float volume = 1;
    bool play_on_start = false;
    // Music follows World::set_music_on (held while off), every other sound set_sounds_on.
    bool music = false;

  private:
    Audio::Voice voice_ = -1;
};

} // namespace engine
