// How long a sound file plays, read from its headers alone, so the headless platform can let a
// sound "play" for its real length without decoding it.
#pragma once

#include <string>

namespace headless {

// Seconds of sound in a PCM WAV or an Ogg Vorbis file; 1 s when the file is neither.
double clip_seconds(const std::string& path);

} // namespace headless
