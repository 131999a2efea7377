#include "platform/sdl/page_audio.hpp"

#ifdef __EMSCRIPTEN__

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <emscripten.h>

namespace sdl::page_audio {
namespace {
std::function<void(int, bool)> decoded_told;
}
} // namespace sdl::page_audio

// Whether the mixer has a sound to play, paused or not; asked by the page after each callback.
extern "C" EMSCRIPTEN_KEEPALIVE int storygame_mixer_busy() {
    return Mix_Playing(-1) > 0 || Mix_PlayingMusic() ? 1 : 0;
}

// The browser's answer for a tune handed to it.
extern "C" EMSCRIPTEN_KEEPALIVE void storygame_tune_decoded(int tune, int decoded) {
    if (sdl::page_audio::decoded_told) sdl::page_audio::decoded_told(tune, decoded != 0);
}

namespace sdl::page_audio {

namespace {
// Module.pageTunes holds every tune opened (its buffer once decoded, or failed), the gain they go
// to the speakers through, and `now`, the play under way: its tune, whether it loops, the seconds
// into the tune it goes on from, and while it sounds its source and the context's time at its
// start. It plays in the context SDL opened, so the browser lets it start with the game's sound.
// clang-format off
EM_JS(int, tune_open, (const void* bytes, int size), {
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (!context || !context.decodeAudioData) return -1;
    var probe = document.createElement('audio');
    if (!probe.canPlayType || !probe.canPlayType('audio/ogg; codecs="vorbis"')) return -1;
    var tunes = Module.pageTunes;
    if (!tunes) {
        tunes = Module.pageTunes = { context: context, list: [], now: null, gain: context.createGain() };
        tunes.gain.connect(context.destination);
        tunes.sound = function (now) {
            if (now.paused || now.ended || now.source || !now.tune.buffer) return;
            var source = context.createBufferSource();
            source.buffer = now.tune.buffer;
            source.loop = now.loop;
            source.connect(tunes.gain);
            source.onended = function () {
                if (now.source !== source) return; // stopped by a pause or a halt
                now.source = null;
                now.ended = true;
            };
            now.source = source;
            now.startedAt = context.currentTime;
            source.start(0, now.offset);
        };
        // Seconds into the tune the play has reached.
        tunes.at = function (now) {
            if (!now.source) return now.offset;
            var at = now.offset + context.currentTime - now.startedAt;
            var length = now.tune.buffer.duration;
            return now.loop ? at % length : Math.min(at, length);
        };
        tunes.quiet = function (now) {
            if (!now.source) return;
            var source = now.source;
            now.offset = tunes.at(now);
            now.source = null;
            source.stop();
        };
    }
    var tune = { buffer: null, failed: false };
    var id = tunes.list.push(tune) - 1;
    // The callbacks, as every browser takes them; the promise some also return is answered by them.
    var decoding = context.decodeAudioData(HEAPU8.slice(bytes, bytes + size).buffer, function (buffer) {
        tune.buffer = buffer;
        _storygame_tune_decoded(id, 1);
        if (tunes.now && tunes.now.tune === tune) tunes.sound(tunes.now);
    }, function (e) {
        tune.failed = true;
        console.warn('the browser cannot decode the tune, the game mixer plays it: ' + e);
        _storygame_tune_decoded(id, 0);
    });
    if (decoding && decoding.catch) decoding.catch(function () {});
    return id;
});

EM_JS(void, tune_play, (int id, int loop, float volume), {
    var tunes = Module.pageTunes;
    if (tunes.now) tunes.quiet(tunes.now);
    tunes.gain.gain.value = volume;
    tunes.now = { tune: tunes.list[id], loop: !!loop, offset: 0, paused: false, ended: false, source: null };
    tunes.sound(tunes.now);
});

EM_JS(void, tune_halt, (), {
    var tunes = Module.pageTunes;
    if (!tunes || !tunes.now) return;
    tunes.quiet(tunes.now);
    tunes.now = null;
});

EM_JS(void, tune_pause, (int paused), {
    var tunes = Module.pageTunes;
    var now = tunes && tunes.now;
    if (!now || now.paused === !!paused) return;
    now.paused = !!paused;
    if (paused)
        tunes.quiet(now);
    else
        tunes.sound(now);
});

EM_JS(int, tune_sounds, (), {
    var tunes = Module.pageTunes;
    var now = tunes && tunes.now;
    if (!now || now.ended || now.tune.failed) return 0;
    // The browser tells of a source's end a little after it: a tune that does not loop has ended
    // once it has played its length.
    if (now.loop || !now.source) return 1;
    return now.offset + tunes.context.currentTime - now.startedAt < now.tune.buffer.duration ? 1 : 0;
});

// Module.pageMixer: SDL's script processor, whether it is on the speakers, and how many callbacks
// in a row it has had nothing to play. It sleeps only after a few, so that the end of the last
// sound, still in the browser's buffers, is heard whole.
EM_JS(void, mixer_sleeps, (), {
    var node = Module.SDL2 && Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode;
    if (!node || Module.pageMixer) return;
    var mixer = Module.pageMixer = { node: node, awake: true, quiet: 0 };
    var mix = node.onaudioprocess;
    node.onaudioprocess = function (e) {
        mix(e);
        if (_storygame_mixer_busy()) {
            mixer.quiet = 0;
        } else if (++mixer.quiet >= 4) {
            mixer.awake = false;
            node.disconnect();
        }
    };
});

EM_JS(void, mixer_wakes, (), {
    var mixer = Module.pageMixer;
    if (!mixer || mixer.awake) return;
    mixer.awake = true;
    mixer.quiet = 0;
    mixer.node.connect(Module.SDL2.audioContext.destination);
});
// clang-format on
} // namespace

int open_tune(const std::string& file) {
    std::size_t size = 0;
    void* bytes = SDL_LoadFile(file.c_str(), &size);
    if (!bytes) return -1;
    const int id = tune_open(bytes, static_cast<int>(size));
    SDL_free(bytes);
    return id;
}

void play_tune(int tune, bool loop, float volume) {
    tune_play(tune, loop ? 1 : 0, volume);
}

void halt_tune() {
    tune_halt();
}

void pause_tune() {
    tune_pause(1);
}

void resume_tune() {
    tune_pause(0);
}

void on_decoded(std::function<void(int tune, bool decoded)> told) {
    decoded_told = std::move(told);
}

bool tune_playing() {
    return tune_sounds() != 0;
}

void let_mixer_sleep() {
    mixer_sleeps();
}

void wake_mixer() {
    mixer_wakes();
}

} // namespace sdl::page_audio

#endif
