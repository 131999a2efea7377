// Mixer audio on SDL's dummy device (which plays in real time, to nowhere): clips load once, a
// voice plays from the start, stops, loops, pauses, and a voice whose channel has been given to
// another sound reads as finished and cannot stop that sound. Without a device the game runs silent.
#ifdef STORYGAME_HAVE_SDL

#include "platform/sdl/audio.hpp"
#include "platform/sdl/libraries.hpp"
#include "tests/support/env.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// A silent 16-bit mono PCM WAV of the given length.
std::string wav(int milliseconds) {
    const std::uint32_t rate = 22050, samples = rate * static_cast<std::uint32_t>(milliseconds) / 1000;
    const std::uint32_t data = samples * 2;
    std::string out;
    const auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    out += "RIFF";
    u32(36 + data);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(data);
    out.append(data, '\0');
    return out;
}

using testing_support::Env;

template <class F> bool within_seconds(double s, F&& cond) {
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(s * 1000);
    while (SDL_GetTicks64() < end) {
        if (cond()) return true;
        SDL_Delay(5);
    }
    return cond();
}

struct MixerAudio : ::testing::Test {
    testing_support::TempDir dir{"storygame_audio"};
    Env driver{"SDL_AUDIODRIVER", "dummy"};
    sdl::Libraries libraries{0}; // as in the game, SDL itself outlives the audio device
    std::vector<std::string> logs;
    MixerAudio() {
        dir.write("sound/blip.wav", wav(50));
        dir.write("sound/tune.wav", wav(100));
        dir.write("sound/long.wav", wav(3000));
        dir.write("sound/held.wav", wav(400));
        dir.write("sound/broken.wav", "not a wav");
    }
    std::unique_ptr<sdl::Audio> open() {
        auto a = std::make_unique<sdl::Audio>(dir.file("sound"),
                                              [this](std::string_view l) { logs.emplace_back(l); });
        if (a->silent())
            ADD_FAILURE() << "the dummy audio device did not open: " << (logs.empty() ? "" : logs[0]);
        return a;
    }
};

TEST_F(MixerAudio, ClipsLoadOncePerPathAndBadOnesAreReportedOnce) {
    auto audio = open();
    const auto blip = audio->load("blip.wav");
    EXPECT_GE(blip, 0);
    EXPECT_EQ(audio->load("blip.wav"), blip);
    EXPECT_NE(audio->load("tune.wav"), blip);
    EXPECT_EQ(audio->load("broken.wav"), -1);
    EXPECT_EQ(audio->load("broken.wav"), -1);
    EXPECT_EQ(audio->load("missing.wav"), -1);
    EXPECT_EQ(logs.size(), 2u);
    EXPECT_EQ(audio->play(-1, false, 1), -1);
}

// Decoded ahead on their own thread, clips load as if loaded then: the same clip for a path, a bad
// file reported once when it is loaded, a path outside the folder refused by load as ever.
TEST_F(MixerAudio, ClipsPreparedAheadLoadAsTheyWouldHave) {
    auto audio = open();
    audio->prepare({"blip.wav", "broken.wav", "missing.wav", "../blip.wav", "blip.wav"});
    EXPECT_TRUE(logs.empty()) << logs[0];
    const auto blip = audio->load("blip.wav");
    ASSERT_GE(blip, 0);
    EXPECT_EQ(audio->load("blip.wav"), blip);
    audio->prepare({"blip.wav", "tune.wav"}); // what is known already is not decoded again
    const auto tune = audio->load("tune.wav");
    EXPECT_GE(tune, 0);
    EXPECT_NE(tune, blip);
    EXPECT_EQ(audio->load("broken.wav"), -1);
    EXPECT_EQ(audio->load("broken.wav"), -1);
    EXPECT_EQ(audio->load("missing.wav"), -1);
    EXPECT_EQ(audio->load("../blip.wav"), -1);
    EXPECT_EQ(logs.size(), 3u);
    const auto v = audio->play(blip, false, 1);
    EXPECT_TRUE(audio->playing(v));
    // A batch still decoding when the audio closes is waited for.
    audio->prepare({"long.wav", "held.wav"});
}

TEST_F(MixerAudio, AVoicePlaysUntilItsClipEndsOrIsStopped) {
    auto audio = open();
    const auto v = audio->play(audio->load("held.wav"), false, 1);
    ASSERT_GE(v, 0);
    EXPECT_TRUE(audio->playing(v));
    EXPECT_TRUE(within_seconds(2, [&] { return !audio->playing(v); })) << "a 400 ms clip kept playing";

    const auto longer = audio->play(audio->load("long.wav"), false, 0.5f);
    EXPECT_TRUE(audio->playing(longer));
    audio->stop(longer);
    EXPECT_FALSE(audio->playing(longer));
}

TEST_F(MixerAudio, ALoopPlaysOnPastItsEnd) {
    auto audio = open();
    const auto v = audio->play(audio->load("blip.wav"), true, 1);
    SDL_Delay(300);
    EXPECT_TRUE(audio->playing(v));
    audio->stop(v);
    EXPECT_FALSE(audio->playing(v));
}

TEST_F(MixerAudio, AFinishedVoiceIsNotMistakenForTheNextSoundOnItsChannel) {
    auto audio = open();
    const auto blip = audio->load("blip.wav"), longer = audio->load("long.wav");
    const auto first = audio->play(blip, false, 1);
    ASSERT_TRUE(within_seconds(2, [&] { return !audio->playing(first); }));
    // The freed channel goes to the next sound, even the same clip.
    const auto second = audio->play(blip, false, 1);
    const auto third = audio->play(longer, false, 1);
    ASSERT_TRUE(audio->playing(third));
    EXPECT_FALSE(audio->playing(first));
    audio->stop(first);
    EXPECT_TRUE(audio->playing(third));
    EXPECT_NE(first, second);
}

TEST_F(MixerAudio, ManySoundsAtOnceAllGetAVoice) {
    auto audio = open();
    const auto longer = audio->load("long.wav");
    std::vector<engine::Audio::Voice> voices;
    for (int i = 0; i < 40; ++i) voices.push_back(audio->play(longer, false, 1));
    for (auto v : voices) EXPECT_TRUE(audio->playing(v));
    std::sort(voices.begin(), voices.end());
    EXPECT_EQ(std::adjacent_find(voices.begin(), voices.end()), voices.end());
}

TEST_F(MixerAudio, PausedEveryVoiceHoldsWhereItIsAndPlaysOnWhenResumed) {
    auto audio = open();
    // Long enough not to run out before the pause on a loaded machine, shorter than the pause.
    const auto held = audio->load("held.wav");
    const auto before = audio->play(held, false, 1);
    audio->pause_all();
    const auto during = audio->play(held, false, 1); // started while held: held from its start
    SDL_Delay(900);
    EXPECT_TRUE(audio->playing(before)) << "a 400 ms clip ran out while paused";
    EXPECT_TRUE(audio->playing(during)) << "a clip started while paused was heard";
    audio->resume_all();
    EXPECT_TRUE(within_seconds(2, [&] { return !audio->playing(before) && !audio->playing(during); }))
        << "the clips did not play on after the resume";
}

TEST_F(MixerAudio, ALongClipStreamsAndAnotherLongOneTakesTheStreamOver) {
    sdl::Audio audio(STORYGAME_SOURCE_DIR "/assets/sound",
                     [this](std::string_view l) { logs.emplace_back(l); });
    ASSERT_FALSE(audio.silent());
    const auto tune = audio.load("tune.ogg");
    ASSERT_GE(tune, 0);
    const auto cue = audio.play(audio.load("chime.ogg"), false, 1);
    const auto first = audio.play(tune, true, 0.5f);
    ASSERT_GE(first, 0);
    SDL_Delay(100);
    EXPECT_TRUE(audio.playing(first));
    EXPECT_TRUE(audio.playing(cue)) << "a cue plays beside the stream";

    const auto second = audio.play(tune, false, 1);
    EXPECT_TRUE(audio.playing(second));
    EXPECT_FALSE(audio.playing(first)) << "the stream went to the second play";
    audio.stop(first);
    EXPECT_TRUE(audio.playing(second)) << "a voice that lost the stream cannot stop it";
    audio.pause_all();
    EXPECT_EQ(Mix_PausedMusic(), 1);
    EXPECT_TRUE(audio.playing(second)) << "paused, the stream is held, not ended";
    const auto during = audio.play(tune, true, 1);
    EXPECT_EQ(Mix_PausedMusic(), 1) << "a stream started while paused waits";
    audio.resume_all();
    EXPECT_EQ(Mix_PausedMusic(), 0);
    EXPECT_FALSE(audio.playing(second));
    audio.stop(during);
    EXPECT_FALSE(audio.playing(during));
    EXPECT_TRUE(logs.empty());
}

TEST(SilentAudio, WithoutADeviceTheGameRunsSilentAndSaysSoOnce) {
    Env driver{"SDL_AUDIODRIVER", "no-such-driver"};
    sdl::Libraries libraries{0};
    std::vector<std::string> logs;
    sdl::Audio audio("/nowhere", [&](std::string_view l) { logs.emplace_back(l); });
    EXPECT_TRUE(audio.silent());
    const auto clip = audio.load("blip.wav");
    const auto v = audio.play(clip, true, 1);
    EXPECT_FALSE(audio.playing(v));
    audio.stop(v);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("silent"), std::string::npos);
}

} // namespace

#endif
