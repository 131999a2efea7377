// The mixer-backed audio.
#include "platform/sdl/audio.hpp"

#include <algorithm>
#include <cmath>

namespace sdl {

namespace {
constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 64;
// Plays per channel are counted modulo this, so a voice number never overflows.
constexpr int kPlayWrap = (0x7fffffff / kMaxChannels) - 1;

// SDL_mixer marks a channel paused with the tick count of the moment, and a mark of 0 reads as
// not paused: in SDL's first millisecond a pause would be lost.
void pause_channel(int channel) {
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    Mix_Pause(channel);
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
    channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)));
}

Audio::~Audio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    clips_.clear(); // chunks go before the device they were converted for
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Audio::Clip Audio::load(const std::string& path) {
    if (!open_) return -1;
    if (auto it = by_path_.find(path); it != by_path_.end()) return it->second;
    const std::string file = sound_dir_ + "/" + path;
    // The file is opened and closed here: SDL_mixer would leak it when it is not a sound.
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    ChunkPtr chunk(rw ? Mix_LoadWAV_RW(rw, 0) : nullptr);
    if (rw) SDL_RWclose(rw);
    Clip id = -1;
    if (chunk) {
        id = static_cast<Clip>(clips_.size());
        clips_.push_back(std::move(chunk));
    } else {
        log_("cannot load sound " + file + ": " + Mix_GetError());
    }
    by_path_.emplace(path, id); // a clip that failed is not tried again
    return id;
}

Audio::Voice Audio::play(Clip clip, bool loop, float volume) {
    if (!open_ || clip < 0 || static_cast<std::size_t>(clip) >= clips_.size()) return -1;
    Mix_Chunk* chunk = clips_[static_cast<std::size_t>(clip)].get();
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0 && static_cast<int>(channels_.size()) < kMaxChannels) {
        const int more = std::min(kMaxChannels, static_cast<int>(channels_.size()) * 2);
        channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(more)));
        ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (ch < 0 || ch >= static_cast<int>(channels_.size())) return -1;
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
    if (paused_) pause_channel(ch);
    Channel& c = channels_[static_cast<std::size_t>(ch)];
    c.plays = c.plays % kPlayWrap + 1;
    return c.plays * kMaxChannels + ch;
}

int Audio::current_channel(Voice voice) const {
    if (!open_ || voice < 0) return -1;
    const int ch = voice % kMaxChannels;
    if (ch >= static_cast<int>(channels_.size())) return -1;
    return channels_[static_cast<std::size_t>(ch)].plays == voice / kMaxChannels ? ch : -1;
}

void Audio::stop(Voice voice) {
    if (const int ch = current_channel(voice); ch >= 0) Mix_HaltChannel(ch);
}

bool Audio::playing(Voice voice) const {
    const int ch = current_channel(voice);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

void Audio::pause_all() {
    paused_ = true;
    if (open_) pause_channel(-1);
}

void Audio::resume_all() {
    paused_ = false;
    if (open_) Mix_Resume(-1);
}

} // namespace sdl
