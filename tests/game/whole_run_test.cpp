// The whole run played by the scripted child, headless: every hand-over of the scene table, the
// counters at the end, and nothing left behind when the run is played again and again.
#include "game/autoplay/autoplayer.hpp"
#include "game/shared/ads_manager.hpp"
#include "game/shared/game_manager.hpp"
#include "game/shared/hint_hand.hpp"
#include "game/shared/settings.hpp"
#include "tests/support/fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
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

// How the child plays: with which finger, how slowly, and what else happens every frame.
struct Hands {
    int finger = -1;
    double dawdle = 0;
    std::function<void(long frame)> each_frame;
};

// Plays from the menu that is showing to the finale and home; returns the scenes in the order reached.
std::vector<std::string> play_run(Fixture& f, long* moves = nullptr, const Hands& hands = {}) {
    std::vector<std::string> scenes;
    game::AutoPlayer child(
        f.world,
        [&](const engine::InputEvent& e) {
            if (moves && e.kind == engine::InputEvent::Kind::PointerMove) ++*moves;
            f.platform.push(e);
        },
        hands.finger);
    child.dawdle = hands.dawdle;
    child.on_scene = [&](int index) { scenes.push_back(f.scenes()[static_cast<std::size_t>(index)]); };
    constexpr long kMostFrames = 60L * 60 * 60; // an hour of play, for the slowest child
    for (long frame = 0; frame < kMostFrames && !child.finished(); ++frame) {
        child.tick();
        if (hands.each_frame) hands.each_frame(frame);
        f.step();
    }
    EXPECT_TRUE(child.finished()) << "stuck in " << f.scene();
    return scenes;
}

// Every scene of the table in order, then home.
std::vector<std::string> every_scene_then_home(const Fixture& f) {
    std::vector<std::string> order = f.scenes();
    order.push_back("menu.json");
    return order;
}

} // namespace

TEST(WholeRun, TheChildPlaysEveryHandOverOfTheSceneTableAndComesHomeWithTheCountersClear) {
    Fixture f;
    f.load_scene("menu.json");
    const std::vector<std::string> scenes = play_run(f);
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
    f.load_scene("menu.json");
    long moves = 0;
    EXPECT_EQ(play_run(f, &moves), every_scene_then_home(f));
    EXPECT_EQ(moves, 0) << "nothing was dragged";
    EXPECT_GT(f.traced("\"ev\":\"sound\",\"object\":\"task\""), 10) << "pieces matched";
}

// A thumb grips the tablet at the lower left corner from the first frame to the last, drifting a
// little now and then, and every press is made by another finger.
TEST(WholeRun, WithAThumbRestingAtACornerAllTheWayASecondFingerPlaysItHome) {
    Fixture f;
    f.load_scene("menu.json");
    const engine::Vec2 size = f.platform.screen_size();
    engine::Vec2 thumb{size.x * 0.03f, size.y * 0.96f};
    f.platform.push({engine::InputEvent::Kind::PointerDown, thumb, 1});
    f.step();
    Hands hands;
    hands.finger = 2;
    hands.each_frame = [&](long frame) {
        if (frame % 50 != 0) return;
        thumb.x += frame % 100 == 0 ? 2 : -2;
        f.platform.push({engine::InputEvent::Kind::PointerMove, thumb, 1});
    };
    EXPECT_EQ(play_run(f, nullptr, hands), every_scene_then_home(f));
    EXPECT_GT(f.traced("\"ev\":\"sound\",\"object\":\"task\""), 10) << "pieces matched";
    EXPECT_EQ(f.world.fingers_down(), 1u) << "the thumb rested all the way";
}

// A slow child, for whom the hand shows almost every move: the run plays exactly as without it,
// but for the hand's own lines.
TEST(WholeRun, TheHintHandAddsItsLinesAndChangesNothingElse) {
    const auto play = [](bool hand_on, std::vector<std::string>& hints) {
        Fixture f;
        game::HintHand::add_to(f.world);
        game::Choices c;
        c.hint_hand = hand_on;
        game::Settings::Instance().set(c, f.world);
        f.load_scene("menu.json");
        Hands slow;
        slow.dawdle = 12;
        EXPECT_EQ(play_run(f, nullptr, slow), every_scene_then_home(f));
        std::vector<std::string> rest;
        for (const std::string& l : f.world.trace().lines())
            (l.find("\"ev\":\"hint\"") == std::string::npos ? rest : hints).push_back(l);
        game::Settings::Instance().forget();
        return rest;
    };
    std::vector<std::string> hints, none;
    const std::vector<std::string> with = play(true, hints);
    const std::vector<std::string> without = play(false, none);
    EXPECT_EQ(with, without);
    EXPECT_TRUE(none.empty());
    ASSERT_GT(hints.size(), 30u);
    EXPECT_NE(hints.front().find("\"object\":\"play\""), std::string::npos) << hints.front();
    EXPECT_GT(std::count_if(hints.begin(), hints.end(),
                            [](const std::string& l) { return l.find("\"to\":") != std::string::npos; }),
              10)
        << "pieces shown carried to their places";
}

TEST(WholeRun, PlayingItAgainAndAgainLeavesNothingBehind) {
    Fixture f;
    f.load_scene("menu.json");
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
            f.load_scene("menu.json"); // the menu sets the ads up for the run
            f.run_for(1);
            f.load_scene("scene2a.json");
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
