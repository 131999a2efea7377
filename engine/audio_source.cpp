#include "engine/audio_source.hpp"

#include "engine/world.hpp"

namespace engine {

void AudioSource::start() {
    if (play_on_start) play();
}

void AudioSource::play() {
    Audio& audio = world().audio();
    if (voice_ >= 0) audio.stop(voice_);
    // A sound switched off still plays, unheard, so that whatever waits for it waits as long.
    const bool heard = music || world().sounds_on();
    voice_ = audio.play(audio.load(clip), loop, heard ? volume : 0.f);
    follow_music_switch();
    world().trace().event("sound").str("object", object().name());
}

void AudioSource::follow_music_switch() {
    if (music && voice_ >= 0) world().audio().hold(voice_, !world().music_on());
}

void AudioSource::stop() {
    if (voice_ >= 0) world().audio().stop(voice_);
    voice_ = -1;
}

bool AudioSource::is_playing() const {
    return voice_ >= 0 && world().audio().playing(voice_);
}

} // namespace engine
