// The grown-ups' choices: their text, what a missing or broken one means, and the music and sounds
// switches on the real menu, through a scene load.
#include "engine/audio_source.hpp"
#include "game/shared/settings.hpp"
#include "tests/support/fixture.hpp"

#include <gtest/gtest.h>

using game::Choices;
using testing_support::Fixture;

TEST(Settings, TheTextReadsBackAndAnythingElseIsBroken) {
    Choices c;
    c.music = false;
    c.link_gate = true;
    c.one_key = true;
    c.step_seconds = 2.5f;
    EXPECT_EQ(game::from_text(game::to_text(c)), c);
    EXPECT_EQ(game::from_text(""), Choices{}) << "nothing given: the defaults";
    // The arrow needs a parsed result, so this also shows that an empty line after a setting does
    // not break the text.
    EXPECT_EQ(game::from_text("sounds off\n\n")->sounds, false);
    EXPECT_EQ(game::from_text("step_seconds 4\n")->step_seconds, 4);
    // Each text breaks one rule: a missing, unknown or extra word, an unknown or capitalised key,
    // stray bytes, a number out of range or with a letter after it, or 1 where on or off belongs.
    // The nan has to be refused by name or by a check for being in range, since every ordering
    // comparison with it is false. The 4 accepted above and the 4.5 here hold the upper limit
    // between them.
    for (const char* broken :
         {"music", "music maybe", "music on off", "volume on", "MUSIC on", "\x01\x02", "step_seconds on",
          "step_seconds 0.5", "step_seconds 4.5", "step_seconds nan", "step_seconds 2s", "one_key 1"})
        EXPECT_FALSE(game::from_text(broken)) << broken;
}

TEST(Settings, AMissingOrBrokenStoreMeansTheDefaultsWithOneLineAndAChangeIsSaved) {
    struct Case {
        // Nothing kept is a different case from text that cannot be read, though both give the
        // defaults and one log line.
        std::optional<std::string> kept;
        Choices expected;
        std::size_t log_lines;
    };
    Choices tapping;
    tapping.tap_to_place = true;
    const Case cases[] = {{std::nullopt, {}, 1}, {"music loud\n", {}, 1}, {"tap_to_place on\n", tapping, 0}};
    for (const Case& k : cases) {
        Fixture f;
        engine::MemoryStore store;
        store.text = k.kept;
        std::vector<std::string> log;
        game::Settings::Instance().attach(store, [&](std::string_view l) { log.emplace_back(l); });
        EXPECT_EQ(game::Settings::Instance().choices(), k.expected);
        EXPECT_EQ(log.size(), k.log_lines);
        Choices quiet;
        quiet.music = false;
        game::Settings::Instance().set(quiet, f.world);
        // The store is compared straight after set(), with no frame stepped, and holds the new
        // choices alone: nothing of the kept text, such as tap_to_place, is merged in.
        EXPECT_EQ(store.text, game::to_text(quiet));
        // The store and the log last only for this pass, while the settings instance is shared by
        // the whole program, so it is told to forget before they go. The checks above do not stop
        // the test, so a failed one still gets here.
        game::Settings::Instance().forget();
    }
}

namespace {
struct Menu : Fixture {
    Menu() {
        load_scene("menu.json");
        run_for(0.5);
    }
    engine::Audio::Voice tune() {
        // The tune is the first sound the menu plays; headless voices are numbered from 0.
        return 0;
    }
    // Starts from default choices each time, so a call states both switches and puts every other
    // choice back to its default.
    void set(bool music, bool sounds) {
        Choices c;
        c.music = music;
        c.sounds = sounds;
        game::Settings::Instance().set(c, world);
    }
};
} // namespace

TEST(Settings, MusicOffHoldsTheTuneWhereItIsThroughASceneLoadAndOnGoesOnFromThere) {
    Menu m;
    auto& audio = m.platform.recording_audio();
    // Everything below takes voice 0 for the tune, so the test stops here if the first clip played
    // is something else.
    ASSERT_NE(audio.played.at(0).clip.find("tune."), std::string::npos);
    m.set(false, true);
    const double at = audio.position(m.tune());
    EXPECT_TRUE(audio.held(m.tune()));
    m.world.load_scene(m.index_of("scene1a.json"));
    m.run_for(2);
    EXPECT_TRUE(audio.held(m.tune())) << "still off in the next scene";
    EXPECT_DOUBLE_EQ(audio.position(m.tune()), at);
    m.set(true, true);
    m.run_for(1);
    EXPECT_FALSE(audio.held(m.tune()));
    // A second of play moves the tune on by a second, give or take little more than one frame
    // (1/60 s is about 0.017).
    EXPECT_NEAR(audio.position(m.tune()), at + 1, 0.02) << "on from where it stopped";
}

TEST(Settings, SoundsOffPlaysCuesUnheardAndLeavesTheMusicAlone) {
    Menu m;
    m.set(true, false);
    m.world.find("click")->require<engine::AudioSource>().play();
    auto& audio = m.platform.recording_audio();
    // The cue is still recorded as played, at volume 0, so the last entry is this click and not an
    // earlier sound.
    EXPECT_EQ(audio.played.back().volume, 0);
    EXPECT_FALSE(audio.held(m.tune()));
    m.set(true, true);
    m.world.find("click")->require<engine::AudioSource>().play();
    EXPECT_GT(audio.played.back().volume, 0);
}

TEST(Settings, MusicSwitchedOffBeforeTheMenuStartsBeginsHeld) {
    Fixture f;
    Choices c;
    c.music = false;
    // The choice is made before any scene exists, so the tune has to look it up as it starts; no
    // later switch tells it to hold.
    game::Settings::Instance().set(c, f.world);
    f.load_scene("menu.json");
    f.run_for(1);
    EXPECT_TRUE(f.platform.recording_audio().held(0));
    // The tune has a voice, but a held voice does not count as sounding.
    EXPECT_EQ(f.platform.recording_audio().sounding(), 0u);
}
