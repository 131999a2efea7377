// What the page does about sound beside SDL's mixer, to keep it off the page's main thread, where
// SDL's mixer runs (in a script processor's callback, 43 times a second) on the page.
//
// The music is played by the browser: its own decoder turns the file into samples off the main
// thread, and an audio buffer source plays them, looping without a gap. Streamed through SDL's
// mixer, the tune would be decoded on the main thread for as long as it plays. One tune plays at
// a time, as the mixer's music does, with the same controls. A tune waits for its decoding: played
// before the browser has decoded it, it starts from its start once it has.
//
// And the mixer sleeps while it has nothing to play: its script processor is taken off the
// speakers, which stops its callbacks, and put back as the next sound is played.
#pragma once

#include <functional>
#include <string>

namespace sdl::page_audio {

#ifdef __EMSCRIPTEN__
// Hands a file to the browser to decode; -1 when the page has no sound or the browser cannot
// decode Ogg Vorbis, and the mixer streams the file. The browser answers later, on_decoded.
int open_tune(const std::string& file);
// Who is told, once for each tune opened, whether the browser decoded it: a tune it could not
// decode after all never sounds.
void on_decoded(std::function<void(int tune, bool decoded)> told);
// Plays a tune from its start, in place of the one playing.
void play_tune(int tune, bool loop, float volume);
void halt_tune();
// Holds the tune where it is (a tune played meanwhile waits at its start), or lets it go on.
void pause_tune();
void resume_tune();
// True from play to halt or to the end of a tune that does not loop, paused or not, as the mixer
// says of its music.
bool tune_playing();

// Once the mixer's device is open: from then on it sleeps after a few callbacks with nothing
// playing, paused sounds counted as playing.
void let_mixer_sleep();
// Before the mixer is given a sound to play.
void wake_mixer();
#else
// A window has no browser: the mixer streams every long clip, no tune is ever opened, and the
// mixer's own thread plays on.
inline int open_tune(const std::string&) {
    return -1;
}
inline void on_decoded(std::function<void(int, bool)>) {}
inline void play_tune(int, bool, float) {}
inline void halt_tune() {}
inline void pause_tune() {}
inline void resume_tune() {}
inline bool tune_playing() {
    return false;
}
inline void let_mixer_sleep() {}
inline void wake_mixer() {}
#endif

} // namespace sdl::page_audio
