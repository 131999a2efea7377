// The menu's tune: it plays from the menu on, carries through scene loads and never plays twice over.
#include "engine/audio_source.hpp"
#include "tests/support/fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using testing_support::Fixture;

// The scene loads go through the world itself while `music` and `tune` are held across them. The
// checks therefore need that very object to survive: a fresh copy playing the same clip would fail
// the pointer comparison.
TEST(Music, TheMenusTunePlaysOnThroughSceneLoadsAndIsNotDoubledWhenTheMenuComesBack) {
    Fixture f;
    f.load_scene("menu.json");
    f.run_for(0.5);
    engine::Object* music = f.world.find("music");
    ASSERT_NE(music, nullptr);
    auto& tune = music->require<engine::AudioSource>();
    EXPECT_TRUE(tune.is_playing());
    // Counts starts, not sound now playing: `played` still holds the first start at the end, so a
    // restart or a second source would make this 2.
    const auto tunes = [&] {
        const auto& played = f.platform.recording_audio().played;
        return std::count_if(played.begin(), played.end(),
                             [](const auto& p) { return p.clip.find("tune.ogg") != std::string::npos; });
    };
    EXPECT_EQ(tunes(), 1);

    f.world.load_scene(f.index_of("scene1a.json"));
    f.run_for(1);
    EXPECT_EQ(f.world.find("music"), music) << "the same object, kept across the load";
    EXPECT_TRUE(tune.is_playing());

    // This brings in the layout's own music object again, and the second of running lets the
    // duplicate go before counting.
    f.world.load_scene(f.index_of("menu.json"));
    f.run_for(1);
    long count = 0;
    f.world.for_each_object([&](engine::Object& o) { count += o.name() == "music"; });
    EXPECT_EQ(count, 1) << "the menu's second music object removed itself";
    EXPECT_EQ(f.world.find("music"), music);
    EXPECT_EQ(tunes(), 1) << "the tune never restarted";
}
