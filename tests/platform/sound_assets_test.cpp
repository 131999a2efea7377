// The shipped sounds: every clip a layout names is there and decodes, the cues are short, the
// tune is a whole number of bars long and loops without a click, all of it stays small, and the
// headless platform reads each clip's length as the decoder finds it.
#ifdef STORYGAME_HAVE_SDL

#include "platform/headless/clip_seconds.hpp"
#include "platform/sdl/libraries.hpp"
#include "platform/sdl/sdl_ptr.hpp"
#include "tests/support/env.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace {

namespace fs = std::filesystem;
const fs::path kSounds = STORYGAME_SOURCE_DIR "/assets/sound";
const fs::path kScenes = STORYGAME_SOURCE_DIR "/assets/scenes";
constexpr int kRate = 44100;
// The tune: 32 bars of four beats at 105 beats a minute.
constexpr long kTuneFrames = 32L * 4 * kRate * 60 / 105;

// Every clip named anywhere in a layout: in its objects, or in the objects and component changes
// of a layout with a base ({"AudioSource": {"clip": ...}}).
void collect_clips(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        if (j.value("type", "") == "AudioSource" && j.contains("clip")) out.insert(j.value("clip", ""));
        for (const auto& [key, value] : j.items()) {
            if (key == "AudioSource" && value.is_object() && value.contains("clip"))
                out.insert(value.value("clip", ""));
            collect_clips(value, out);
        }
    } else if (j.is_array()) {
        for (const auto& v : j) collect_clips(v, out);
    }
}

std::set<std::string> clips_named_by_layouts() {
    std::set<std::string> clips;
    for (const auto& entry : fs::directory_iterator(kScenes)) {
        if (entry.path().extension() != ".json" || entry.path().filename() == "build.json") continue;
        std::ifstream in(entry.path());
        collect_clips(nlohmann::json::parse(in), clips);
    }
    return clips;
}

struct Decoded {
    std::vector<Sint16> samples; // interleaved stereo
    long frames() const { return static_cast<long>(samples.size() / 2); }
};

struct ShippedSounds : ::testing::Test {
    testing_support::Env driver{"SDL_AUDIODRIVER", "dummy"};
    sdl::Libraries libraries{0};
    bool open = false;
    ShippedSounds() {
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        Mix_Init(MIX_INIT_OGG);
        open = Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) == 0;
    }
    ~ShippedSounds() override {
        if (open) Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // The clip as the game's mixer decodes it, at the device's 44.1 kHz stereo.
    Decoded decode(const std::string& name) {
        sdl::ChunkPtr chunk(Mix_LoadWAV((kSounds / name).c_str()));
        if (!chunk) {
            ADD_FAILURE() << name << " does not decode: " << Mix_GetError();
            return {};
        }
        const auto* p = reinterpret_cast<const Sint16*>(chunk->abuf);
        return {{p, p + chunk->alen / sizeof(Sint16)}};
    }
};

TEST_F(ShippedSounds, EveryClipALayoutNamesDecodesAndTheHeadlessLengthAgrees) {
    ASSERT_TRUE(open) << Mix_GetError();
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    ASSERT_EQ(freq, kRate);
    ASSERT_EQ(channels, 2);

    const auto clips = clips_named_by_layouts();
    EXPECT_TRUE(clips.count("tune.ogg") && clips.count("click.ogg") && clips.count("chime.ogg"));
    for (const auto& name : clips) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(kSounds / name));
        const Decoded d = decode(name);
        const double seconds = static_cast<double>(d.frames()) / kRate;
        if (name != "tune.ogg") {
            EXPECT_GT(seconds, 0.1);
            EXPECT_LT(seconds, 4) << "a cue is short";
        }
        EXPECT_NEAR(headless::clip_seconds((kSounds / name).string()), seconds, 0.001);
        const auto peak = std::max_element(d.samples.begin(), d.samples.end(),
                                           [](Sint16 a, Sint16 b) { return std::abs(a) < std::abs(b); });
        ASSERT_NE(peak, d.samples.end());
        EXPECT_GT(std::abs(*peak), 3000) << "audible";
        EXPECT_LT(std::abs(*peak), 32767) << "not clipped";
    }
}

TEST_F(ShippedSounds, TheTuneIsWholeBarsOverAMinuteAndLoopsWithoutAClick) {
    ASSERT_TRUE(open) << Mix_GetError();
    const Decoded tune = decode("tune.ogg");
    ASSERT_EQ(tune.frames(), kTuneFrames) << "the loop length moved off the bar";
    EXPECT_GE(tune.frames(), 60L * kRate);
    // Going from the last frame to the first must be no bigger a step than the music takes
    // anywhere inside itself (its 99.9th percentile): a click is a step far larger.
    std::vector<int> steps;
    steps.reserve(tune.samples.size());
    for (std::size_t i = 2; i < tune.samples.size(); ++i)
        steps.push_back(std::abs(tune.samples[i] - tune.samples[i - 2]));
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 999 / 1000),
                     steps.end());
    const int typical = steps[steps.size() * 999 / 1000];
    const std::size_t last = tune.samples.size() - 2;
    for (std::size_t c = 0; c < 2; ++c)
        EXPECT_LE(std::abs(tune.samples[c] - tune.samples[last + c]), typical) << "channel " << c;
}

TEST(SoundFiles, AllTheSoundTogetherStaysUnderAMegabyte) {
    std::uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(kSounds))
        if (entry.path().extension() == ".ogg") total += entry.file_size();
    EXPECT_GT(total, 0u);
    EXPECT_LT(total, 1000u * 1000u);
}

TEST(SoundFiles, TheHeadlessLengthOfAFileThatIsNoSoundIsOneSecond) {
    EXPECT_EQ(headless::clip_seconds(STORYGAME_SOURCE_DIR "/assets/scenes/build.json"), 1);
    EXPECT_EQ(headless::clip_seconds("/no/such/file.ogg"), 1);
}

} // namespace

#endif
