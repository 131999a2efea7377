#include "platform/sdl/audio.hpp"

#include "engine/asset_path.hpp"
#include "platform/sdl/page_audio.hpp"

#include <algorithm>
#include <cmath>

namespace sdl {

namespace {
constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 64;
constexpr int kStream = kMaxChannels; // the slot of the streamed clip, after the channels
constexpr int kSlots = kMaxChannels + 1;
// Plays per slot are counted modulo this, so a voice number never overflows.
constexpr int kPlayWrap = (0x7fffffff / kSlots) - 1;
// Clips longer than this stream; the cues are a few seconds, decoded they cost little.
constexpr double kStreamLongerThan = 10;

// SDL_mixer marks a channel paused with the tick count of the moment, and a mark of 0 reads as
// not paused: in SDL's first millisecond a pause would be lost.
void pause_channel(int channel) {
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    Mix_Pause(channel);
}

// The stream is SDL_mixer's music or, on the page, the browser's tune; at most one of them plays,
// so each control goes to both.
void halt_stream() {
    Mix_HaltMusic();
    page_audio::halt_tune();
}

void pause_stream() {
    Mix_PauseMusic();
    page_audio::pause_tune();
}

void resume_stream() {
    Mix_ResumeMusic();
    page_audio::resume_tune();
}
} // namespace

Audio::Audio(std::string sound_dir, LogFn log) : sound_dir_(std::move(sound_dir)), log_(std::move(log)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_(std::string("no audio, the game runs silent: ") + SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log_(std::string("no audio device, the game runs silent: ") + Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    page_audio::let_mixer_sleep();
    page_audio::on_decoded([this](int tune, bool decoded) { tune_decoded(tune, decoded); });
    channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)));
}

Audio::~Audio() {
    if (!open_) return;
    settle_all();
    page_audio::on_decoded({});
    Mix_HaltChannel(-1);
    halt_stream();
    clips_.clear(); // chunks go before the device they were converted for
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Audio::Clip Audio::load(const std::string& path) {
    if (!open_) return -1;
    if (auto it = by_path_.find(path); it != by_path_.end()) {
        if (it->second >= 0 && clips_[static_cast<std::size_t>(it->second)].waiting) {
            for (std::size_t b = 0; b < batches_.size(); ++b)
                if (std::find(batches_[b]->clips.begin(), batches_[b]->clips.end(), it->second) !=
                    batches_[b]->clips.end()) {
                    settle(b);
                    break;
                }
        }
        return it->second;
    }
    // SDL_mixer's loading is not shared between threads: what is decoded ahead is done first.
    settle_all();
    if (const std::string why = engine::asset_path_problem(path); !why.empty()) {
        log_("refusing sound " + path + ": " + why);
        by_path_.emplace(path, -1);
        return -1;
    }
    const std::string file = sound_dir_ + "/" + path;
    Sound sound = open(file);
    Clip id = -1;
    if (sound.chunk || sound.streamed()) {
        id = static_cast<Clip>(clips_.size());
        clips_.push_back(std::move(sound));
    } else {
        log_("cannot load sound " + file + ": " + Mix_GetError());
    }
    by_path_.emplace(path, id); // a clip that failed is not tried again
    return id;
}

void Audio::prepare(const std::vector<std::string>& paths) {
#ifdef __EMSCRIPTEN__
    (void)paths; // the page has no thread to decode on: its sounds are decoded as they first play
#else
    if (!open_) return;
    auto batch = std::make_unique<Batch>();
    for (const std::string& path : paths) {
        // A path refused is left for load() to refuse and say so.
        if (by_path_.contains(path) || !engine::asset_path_problem(path).empty()) continue;
        const auto id = static_cast<Clip>(clips_.size());
        clips_.emplace_back().waiting = true;
        by_path_.emplace(path, id);
        batch->clips.push_back(id);
        batch->paths.push_back(path);
        batch->files.push_back(sound_dir_ + "/" + path);
    }
    if (batch->clips.empty()) return;
    batch->sounds.resize(batch->clips.size());
    batch->errors.resize(batch->clips.size());
    batch->done = std::async(std::launch::async, [b = batch.get()] {
        for (std::size_t i = 0; i < b->files.size(); ++i) {
            b->sounds[i] = open(b->files[i]);
            if (!b->sounds[i].chunk && !b->sounds[i].streamed()) b->errors[i] = Mix_GetError();
        }
        SDL_TLSCleanup(); // SDL's record of this thread (its last error), freed only for SDL's own threads
    });
    batches_.push_back(std::move(batch));
#endif
}

void Audio::settle(std::size_t index) {
    Batch& b = *batches_[index];
    b.done.wait();
    for (std::size_t i = 0; i < b.clips.size(); ++i) {
        Sound& sound = clips_[static_cast<std::size_t>(b.clips[i])];
        sound = std::move(b.sounds[i]);
        if (sound.chunk || sound.streamed()) continue;
        log_("cannot load sound " + b.files[i] + ": " + b.errors[i]);
        by_path_[b.paths[i]] = -1; // a clip that failed is not tried again
    }
    batches_.erase(batches_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Audio::settle_all() {
    while (!batches_.empty()) settle(0);
}

Audio::Sound Audio::open(const std::string& file) {
    Sound sound;
    // Opening a stream reads only the file's headers, which is enough to learn its length.
    sound.music.reset(Mix_LoadMUS(file.c_str()));
    if (sound.music && Mix_MusicDuration(sound.music.get()) > kStreamLongerThan) {
        sound.tune = page_audio::open_tune(file); // the stream stays ready until the browser has decoded it
        return sound;
    }
    sound.music.reset();
    // The file is opened and closed here: SDL_mixer would leak it when it is not a sound.
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    sound.chunk.reset(rw ? Mix_LoadWAV_RW(rw, 0) : nullptr);
    if (rw) SDL_RWclose(rw);
    return sound;
}

Audio::Voice Audio::next_voice(int channel) {
    Channel& c = channel == kStream ? stream_ : channels_[static_cast<std::size_t>(channel)];
    c.plays = c.plays % kPlayWrap + 1;
    c.held = false;
    return c.plays * kSlots + channel;
}

Audio::Voice Audio::play(Clip clip, bool loop, float volume) {
    if (!open_ || clip < 0 || static_cast<std::size_t>(clip) >= clips_.size()) return -1;
    const int mix_volume = static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
    const Sound& sound = clips_[static_cast<std::size_t>(clip)];
    if (sound.streamed()) {
        halt_stream();
        stream_.loop = loop;
        stream_.volume = mix_volume;
        stream_.tune = sound.tune;
        if (sound.tune >= 0)
            page_audio::play_tune(sound.tune, loop, static_cast<float>(mix_volume) / MIX_MAX_VOLUME);
        else if (!play_music(sound))
            return -1;
        if (paused_) pause_stream();
        return next_voice(kStream);
    }
    Mix_Chunk* chunk = sound.chunk.get();
    page_audio::wake_mixer();
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0 && static_cast<int>(channels_.size()) < kMaxChannels) {
        const int more = std::min(kMaxChannels, static_cast<int>(channels_.size()) * 2);
        channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(more)));
        ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (ch < 0 || ch >= static_cast<int>(channels_.size())) return -1;
    Mix_Volume(ch, mix_volume);
    if (paused_) pause_channel(ch);
    return next_voice(ch);
}

bool Audio::play_music(const Sound& sound) {
    page_audio::wake_mixer();
    if (Mix_PlayMusic(sound.music.get(), stream_.loop ? -1 : 1) != 0) return false;
    Mix_VolumeMusic(stream_.volume);
    return true;
}

// Decoded, the browser plays the tune and the mixer's stream of it can go; or the mixer streams
// it after all, taking over a play of it under way from its start (the tune had not begun).
void Audio::tune_decoded(int tune, bool decoded) {
    for (Sound& sound : clips_) {
        if (sound.tune != tune) continue;
        if (decoded) {
            sound.music.reset();
            return;
        }
        sound.tune = -1;
        if (stream_.tune != tune) return;
        stream_.tune = -1;
        if (play_music(sound) && (paused_ || stream_.held)) Mix_PauseMusic();
        return;
    }
}

int Audio::current_channel(Voice voice) const {
    if (!open_ || voice < 0) return -1;
    const int ch = voice % kSlots;
    if (ch == kStream) return stream_.plays == voice / kSlots ? ch : -1;
    if (ch >= static_cast<int>(channels_.size())) return -1;
    return channels_[static_cast<std::size_t>(ch)].plays == voice / kSlots ? ch : -1;
}

void Audio::stop(Voice voice) {
    const int ch = current_channel(voice);
    if (ch == kStream) {
        halt_stream();
        stream_.tune = -1;
    } else if (ch >= 0) {
        Mix_HaltChannel(ch);
    }
}

bool Audio::playing(Voice voice) const {
    const int ch = current_channel(voice);
    if (ch == kStream) return stream_playing();
    return ch >= 0 && Mix_Playing(ch) != 0;
}

bool Audio::stream_playing() const {
    return stream_.tune >= 0 ? page_audio::tune_playing() : Mix_PlayingMusic() != 0;
}

void Audio::pause_all() {
    paused_ = true;
    if (!open_) return;
    pause_channel(-1);
    pause_stream();
}

void Audio::resume_all() {
    paused_ = false;
    if (!open_) return;
    for (std::size_t ch = 0; ch < channels_.size(); ++ch)
        if (!channels_[ch].held) Mix_Resume(static_cast<int>(ch));
    if (!stream_.held) resume_stream();
}

void Audio::hold(Voice voice, bool held) {
    const int ch = current_channel(voice);
    if (ch < 0) return;
    Channel& c = ch == kStream ? stream_ : channels_[static_cast<std::size_t>(ch)];
    c.held = held;
    if (held) {
        if (ch == kStream)
            pause_stream();
        else
            pause_channel(ch);
    } else if (!paused_) {
        if (ch == kStream)
            resume_stream();
        else
            Mix_Resume(ch);
    }
}

} // namespace sdl
