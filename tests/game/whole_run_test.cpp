// The whole run played by the scripted child, headless: every hand-over of the scene table, the
// counters at the end, and nothing left behind when the run is played again and again.
#include "game/autoplay/autoplayer.hpp"
#include "game/shared/ads_manager.hpp"
#include "game/shared/game_manager.hpp"
#include "game/shared/settings.hpp"
#include "tests/support/fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using testing_support::Fixture;

namespace {

struct Census {
    std::size_t objects, components, tweens, timers, routines;
    friend bool operator==(const Census&, const Census&) = default;
};

Census census(const engine::World& w) {
    return {w.object_count(), w.component_count(), w.tweens().active_count(), w.timer_count(),
            w.routine_count()};
}

// Plays from the menu that is showing to the finale and home; returns the scenes in the order reached.
std::vector<int> play_run(Fixture& f, long* moves = nullptr) {
    std::vector<int> scenes;
    game::AutoPlayer child(f.world, [&](const engine::InputEvent& e) {
        if (moves && e.kind == engine::InputEvent::Kind::PointerMove) ++*moves;
        f.platform.push(e);
    });
    child.on_scene = [&](int index) { scenes.push_back(index); };
    constexpr long kMostFrames = 60L * 60 * 15; // a quarter of an hour of play
    for (long frame = 0; frame < kMostFrames && !child.finished(); ++frame) {
        child.tick();
        f.step();
    }
    EXPECT_TRUE(child.finished()) << "stuck in build index " << f.world.scene_index();
    return scenes;
}

// Every build index of the table in order, then home.
std::vector<int> every_scene_then_home(const Fixture& f) {
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(f.world.scene_names().size()); ++i) order.push_back(i);
    order.push_back(0);
    return order;
}

} // namespace

TEST(WholeRun, TheChildPlaysEveryHandOverOfTheSceneTableAndComesHomeWithTheCountersClear) {
    Fixture f;
    f.load_scene(0);
    const std::vector<int> scenes = play_run(f);
    EXPECT_EQ(scenes, every_scene_then_home(f));
    EXPECT_EQ(f.traced("\"ev\":\"missing\""), 0) << "no step stopped for want of an object";
    const auto& gm = game::GameManager::Instance();
    for (const auto& c : game::GameManager::kCounters) EXPECT_EQ(gm.*c.value, 0) << c.name;
}

TEST(WholeRun, WithPlacingByTappingEveryPieceOfEverySceneIsTappedHome) {
    Fixture f;
    game::Choices tapping;
    tapping.tap_to_place = true;
    game::Settings::Instance().set(tapping, f.world);
    f.load_scene(0);
    long moves = 0;
    EXPECT_EQ(play_run(f, &moves), every_scene_then_home(f));
    EXPECT_EQ(moves, 0) << "nothing was dragged";
    EXPECT_GT(f.traced("\"ev\":\"sound\",\"object\":\"task\""), 10) << "pieces matched";
}

TEST(WholeRun, PlayingItAgainAndAgainLeavesNothingBehind) {
    Fixture f;
    f.load_scene(0);
    std::vector<Census> at_menu;
    for (int run = 0; run < 3; ++run) {
        f.run_for(0.5); // the same moment of the menu's intro every time
        at_menu.push_back(census(f.world));
        play_run(f);
    }
    f.run_for(0.5);
    at_menu.push_back(census(f.world));
    // The first menu has not yet made the ad layer and the kept music; from the second on, the
    // figures must stay put.
    for (std::size_t i = 0; i < at_menu.size(); ++i) EXPECT_EQ(at_menu[i], at_menu[1]) << "run " << i;
}

// Scene 2 opens with its camera over the street, away from the origin; a card that opens there
// covers the view, and its close button is where the view shows it, not at its view-space point.
TEST(WholeRun, TheChildAndTheFixtureCloseACardOpenedWhileTheCameraIsPanned) {
    for (const bool video : {true, false})
        for (const bool by_fixture : {false, true}) {
            SCOPED_TRACE(std::string(video ? "video" : "interstitial") +
                         (by_fixture ? ", fixture" : ", child"));
            Fixture f;
            f.load_scene(0); // the menu sets the ads up for the run
            f.run_for(1);
            f.load_scene(3);
            f.run_for(1);
            ASSERT_GT(std::abs(f.pos("camera").x), 1.f);
            video ? game::ZevAdsManager::ShowVideoAd() : game::ZevAdsManager::ShowAdmobInterstitial();
            ASSERT_NE(f.world.modal(), nullptr);
            if (by_fixture) {
                f.tap("ad_close");
            } else {
                game::AutoPlayer child(f.world, [&](const engine::InputEvent& e) { f.platform.push(e); });
                for (int frame = 0; frame < 60 && f.world.modal(); ++frame) {
                    child.tick();
                    f.step();
                }
            }
            EXPECT_EQ(f.world.modal(), nullptr);
        }
}
