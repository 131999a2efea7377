// Clip lengths from file headers: a WAV's data size over its byte rate; an Ogg Vorbis stream's
// last granule position (its sample count) over the rate in its identification header.
// Read here rather than by a library: SDL_mixer gives a clip's length only once an audio device
// is open (Mix_LoadMUS refuses every clip before Mix_OpenAudio: "Unrecognized audio format"),
// which a headless run has not, and this platform is built into the browser page too, whose
// SDL_mixer decodes Ogg itself and has no libvorbisfile to link. The two header fields are
// checked against every shipped clip (tests/platform/sound_assets_test.cpp).
#include "platform/headless/clip_seconds.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace headless {

namespace {

template <class T> T little_endian(const char* p) {
    T v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<T>(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}

double wav_seconds(std::ifstream& in) {
    std::uint32_t byte_rate = 0;
    char chunk[8];
    while (in.read(chunk, 8)) {
        const auto size = little_endian<std::uint32_t>(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            char fmt[16];
            if (size < 16 || !in.read(fmt, 16)) return 1;
            byte_rate = little_endian<std::uint32_t>(fmt + 8);
            in.seekg(size - 16, std::ios::cur);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            return byte_rate ? static_cast<double>(size) / byte_rate : 1;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return 1;
}

double ogg_seconds(std::ifstream& in) {
    // The identification header starts the first page's payload: "\x01vorbis", version, channels, rate.
    char first[64];
    if (!in.read(first, sizeof first)) return 1;
    const std::size_t payload = 27 + static_cast<unsigned char>(first[26]);
    if (payload + 16 > sizeof first || std::memcmp(first + payload, "\x01vorbis", 7) != 0) return 1;
    const auto rate = little_endian<std::uint32_t>(first + payload + 12);
    // The last page, whose granule position counts every sample, lies within the file's last 64 KiB.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    const std::streamoff from = std::max<std::streamoff>(0, size - 65536);
    std::vector<char> tail(static_cast<std::size_t>(size - from));
    in.seekg(from);
    if (!in.read(tail.data(), static_cast<std::streamsize>(tail.size()))) return 1;
    for (std::size_t i = tail.size() < 14 ? 0 : tail.size() - 13; i-- > 0;) {
        if (std::memcmp(tail.data() + i, "OggS", 4) != 0) continue;
        const auto samples = little_endian<std::uint64_t>(tail.data() + i + 6);
        return rate ? static_cast<double>(samples) / rate : 1;
    }
    return 1;
}

} // namespace

double clip_seconds(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[12];
    if (!in.read(magic, 12)) return 1;
    if (std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0) return wav_seconds(in);
    if (std::memcmp(magic, "OggS", 4) == 0) {
        in.seekg(0);
        return ogg_seconds(in);
    }
    return 1;
}

} // namespace headless
