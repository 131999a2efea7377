// Sound through SDL2_mixer. Clips are loaded once per path. A short clip is decoded whole and each
// play takes a free mixer channel; a long one (the music) is streamed from its file, as decoding a
// minute of music up front would cost megabytes and a pause, and the mixer streams one at a time,
// so playing another long clip takes the stream over. On the page the browser plays a long clip
// instead, where it can (page_audio.hpp).
// A voice names the channel (or the stream) and the play it was given for, so a voice whose sound
// ended, and whose channel now carries another sound, reads as stopped and cannot stop that other
// sound. Without an audio device everything is silent: loads fail quietly and nothing plays.
// Clips prepared ahead are decoded on a thread of their own (not on the page, which has none),
// so that a sound's first play neither decodes nor allocates in its frame.
// Paused, every channel and the stream hold where they are, and a sound started meanwhile waits
// at its start.
#pragma once

#include "engine/platform.hpp"
#include "platform/sdl/debug_log.hpp"
#include "platform/sdl/sdl_ptr.hpp"

#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sdl {

class Audio : public engine::Audio {
  public:
    // Opens the default device; on failure the audio is silent and one debug line says why.
    Audio(std::string sound_dir, LogFn log);
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    Clip load(const std::string& path) override;
    void prepare(const std::vector<std::string>& paths) override;
    Voice play(Clip clip, bool loop, float volume) override;
    void stop(Voice voice) override;
    bool playing(Voice voice) const override;
    void pause_all() override;
    void resume_all() override;
    void hold(Voice voice, bool held) override;

    bool silent() const { return !open_; }

  private:
    struct Channel {
        int plays = 0; // how many sounds this channel (or the stream) has been given
        bool held = false;
    };
    // The stream's current play, and the page's tune when the browser plays it.
    struct Stream : Channel {
        bool loop = false;
        int volume = 0;
        int tune = -1;
    };
    struct Sound {
        ChunkPtr chunk;       // a short clip, decoded
        MusicPtr music;       // or a long one, streamed
        int tune = -1;        // on the page, a long one the browser plays once it has decoded it
        bool waiting = false; // being decoded ahead
        bool streamed() const { return music || tune >= 0; }
    };
    // Clips decoded ahead together, off the main thread.
    struct Batch {
        std::vector<Clip> clips; // their places in clips_, waiting
        std::vector<std::string> paths, files;
        std::vector<Sound> sounds;       // decoded, in the same order
        std::vector<std::string> errors; // why one could not be
        std::future<void> done;
    };
    // The channel behind a voice if the voice is still that channel's current play; the stream
    // counts as the channel after the mixer's last.
    int current_channel(Voice voice) const;
    Voice next_voice(int channel);
    static Sound open(const std::string& file);
    // Waits for a batch decoded ahead and takes its clips in.
    void settle(std::size_t batch);
    void settle_all();
    bool stream_playing() const;
    bool play_music(const Sound& sound);
    void tune_decoded(int tune, bool decoded);

    std::string sound_dir_;
    LogFn log_;
    bool open_ = false;
    bool paused_ = false;
    std::vector<Sound> clips_;
    std::unordered_map<std::string, Clip> by_path_;
    std::vector<Channel> channels_;
    Stream stream_;
    std::vector<std::unique_ptr<Batch>> batches_;
};

} // namespace sdl
