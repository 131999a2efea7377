// The main menu, played on its real layout: the intro's timing, the quit dialog and the Back key,
// the privacy panel, Rate, and the loading bar's hand-over to the first scene.
#include "engine/build_table.hpp"
#include "engine/button.hpp"
#include "engine/sprite.hpp"
#include "game/effects/pulse_effects.hpp"
#include "game/scenes/menu/mainmenu.hpp"
#include "game/services/ad_stage.hpp"
#include "tests/support/fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::InputEvent;
using game::mainmenu;
using testing_support::Fixture;

namespace {

constexpr float kNear = 1e-3f;

// The menu with its scene loads recorded by layout: the menu is the real one, any other only noted,
// so the hand-over is seen without depending on the scenes that follow.
struct Menu : Fixture {
    std::vector<std::string> loads;

    Menu() {
        auto real = engine::scene_source(std::string(STORYGAME_ASSETS) + "/scenes");
        world.set_scene_source([this, real](engine::World& w, int index) {
            loads.push_back(scenes()[static_cast<std::size_t>(index)]);
            if (loads.back() == "menu.json") real(w, index);
        });
        load_scene("menu.json");
    }

    mainmenu& menu() { return obj("menu").require<mainmenu>(); }
    bool sprite_button(const std::string& name) { return obj(name).require<engine::Button>().enabled(); }
    bool ui_button() { return obj("PrivacyPolicies").require<engine::UiButton>().interactable; }
    int count(const std::string& needle) {
        int n = 0;
        for (const auto& line : world.trace().lines()) n += line.find(needle) != std::string::npos;
        return n;
    }
    int video_asks() { return count("\"call\":\"ShowVideoAd\""); }
    int clicks() {
        int n = 0;
        for (const auto& p : platform.recording_audio().played) n += p.clip.ends_with("click.ogg");
        return n;
    }
    // The menu's state as the state table has it: check, isOk, play, rate, "PrivacyPolicies".
    std::vector<bool> state() {
        return {menu().back_armed(), menu().loading(), sprite_button("play"), sprite_button("rate"),
                ui_button()};
    }
    void back_down() {
        platform.push({InputEvent::Kind::BackDown, {}, -1});
        step();
    }
    void back_up() {
        platform.push({InputEvent::Kind::BackUp, {}, -1});
        step();
    }
    // Closes an ad card if the Back key's video ad opened one.
    void close_ad() {
        if (world.modal()) tap("ad_close");
    }
};

const std::vector<bool> kMenuState{true, false, true, true, true};
const std::vector<bool> kDialogState{false, false, false, false, false};
const std::vector<bool> kLoadingState{false, true, false, false, false};

void expect_at(Fixture& f, const std::string& name, float x, float y) {
    const engine::Vec3 p = f.pos(name);
    EXPECT_NEAR(p.x, x, kNear) << name;
    EXPECT_NEAR(p.y, y, kNear) << name;
}

TEST(MainMenu, StartLeavesFullScreenArmsBackAndHoldsLandscapeLeft) {
    Menu f;
    f.step();
    EXPECT_FALSE(f.platform.fullscreen);
    EXPECT_EQ(f.state(), kMenuState);
    f.platform.orientation = engine::Orientation::Portrait;
    f.step();
    EXPECT_EQ(f.platform.orientation, engine::Orientation::LandscapeLeft) << "not forced every frame";
    EXPECT_FALSE(f.obj("d").transform().position().x < 9) << "the dialog is not at its hidden place";
    EXPECT_FALSE(f.world.find("Policy") || f.world.find("close") || f.world.find("loading"));
}

TEST(MainMenu, IntroRunsOnItsTimetable) {
    Menu f;
    const engine::Vec3 chr_home = f.pos("chr");
    // Game seconds since the menu loaded; the scene starts in the first frame after.
    const auto at = [&](double t) { f.run_until([&] { return f.time() >= t - 1e-9; }, 10); };
    at(1.0);
    EXPECT_EQ(f.count("\"method\":\"step1\""), 0);
    at(1.0 + 1.0 / 60);
    EXPECT_EQ(f.count("\"method\":\"step1\""), 1);
    at(2.0); // the title has landed, Play and Rate set off
    expect_at(f, "title", 0.88f, -1.27f);
    EXPECT_EQ(f.count("\"method\":\"step2\""), 1);
    at(3.0);
    expect_at(f, "play", 4.17f, -0.79f);
    EXPECT_EQ(f.count("\"method\":\"step3\""), 0) << "Rate still slides in until 3.3 s";
    at(3.3);
    expect_at(f, "rate", 3.41f, -1.74f);
    EXPECT_EQ(f.count("\"method\":\"step3\""), 1);
    EXPECT_NE(f.obj("play").get<game::ScaleBtnEffect>(), nullptr);
    at(3.5); // the character has reached its low point, and Rate spins
    expect_at(f, "chr", -3.72f, -1.27f);
    EXPECT_GT(f.obj("rate").transform().euler().z, 1.f);
    at(3.8); // the first swell of Play's pulse, which began in the frame after step3
    EXPECT_NEAR(f.obj("play").transform().local_scale().x, 1.1f, kNear);
    at(5.0);
    expect_at(f, "chr", chr_home.x, chr_home.y);
}

TEST(MainMenu, BackDuringTheIntroOpensTheDialogAndTheIntroGoesOnUnderIt) {
    Menu f;
    f.run_for(0.25); // no ad has loaded yet, so nothing covers the menu
    f.back_key();
    EXPECT_EQ(f.state(), kDialogState);
    EXPECT_EQ(f.video_asks(), 1);
    EXPECT_EQ(f.world.modal(), nullptr);
    f.run_for(1.5);
    expect_at(f, "d", 0, 0);
    f.run_for(2.0); // past 3.3 s
    expect_at(f, "title", 0.88f, -1.27f);
    expect_at(f, "rate", 3.41f, -1.74f);
    EXPECT_NE(f.obj("play").get<game::ScaleBtnEffect>(), nullptr);
    EXPECT_FALSE(f.sprite_button("play")) << "the intro re-enabled a button under the dialog";
}

TEST(MainMenu, BackOpensTheVideoAdOverTheMenuAndTheDialogAfterIt) {
    Menu f;
    f.run_for(1.0);
    f.back_key();
    ASSERT_NE(f.world.modal(), nullptr) << "the loaded video ad did not show";
    const double t = f.time();
    f.run_for(1.0);
    EXPECT_EQ(f.time(), t) << "the menu ran on under the ad";
    f.close_ad();
    f.run_for(1.5);
    expect_at(f, "d", 0, 0);
    EXPECT_EQ(f.state(), kDialogState);
}

TEST(MainMenu, OnlyTheReleaseOfBackCountsAndASecondBackDoesNothingUntilNo) {
    Menu f;
    f.run_for(0.25);
    f.back_down();
    f.run_for(0.5);
    EXPECT_EQ(f.state(), kMenuState) << "holding Back opened the dialog";
    f.back_up();
    EXPECT_EQ(f.state(), kDialogState);
    f.close_ad();

    f.back_key();
    f.close_ad();
    EXPECT_EQ(f.video_asks(), 1) << "a second Back asked for another video";
    f.run_for(1.5);

    const int clicks = f.clicks();
    f.tap("no");
    EXPECT_EQ(f.state(), kMenuState);
    EXPECT_EQ(f.clicks(), clicks + 1);
    f.run_for(1.5);
    expect_at(f, "d", 10, 0);

    f.back_key();
    f.close_ad();
    EXPECT_EQ(f.state(), kDialogState);
    EXPECT_EQ(f.video_asks(), 2);
}

TEST(MainMenu, YesClicksAndQuits) {
    Menu f;
    f.run_for(0.25);
    f.back_key();
    f.close_ad();
    f.run_for(1.5);
    f.tap("yes");
    EXPECT_EQ(f.clicks(), 1);
    EXPECT_TRUE(f.platform.quit_called);
}

TEST(MainMenu, PrivacyPanelOpensClosesAndMutesBack) {
    Menu f;
    f.run_for(3.5);
    f.tap("PrivacyPolicies");
    EXPECT_NE(f.world.find("Policy"), nullptr);
    EXPECT_NE(f.world.find("close"), nullptr);
    EXPECT_EQ(f.state(), kDialogState);
    EXPECT_EQ(f.clicks(), 0) << "the panel is silent";

    f.back_key();
    EXPECT_EQ(f.video_asks(), 0);
    f.tap("play");
    f.tap("rate");
    EXPECT_FALSE(f.menu().loading());
    EXPECT_TRUE(f.links().empty());

    f.tap("close");
    EXPECT_EQ(f.world.find("Policy"), nullptr);
    EXPECT_EQ(f.world.find("close"), nullptr);
    EXPECT_EQ(f.state(), kMenuState);
    f.back_key();
    EXPECT_EQ(f.video_asks(), 1);
}

TEST(MainMenu, RateClicksAndOpensTheGamesStorePage) {
    Menu f;
    f.run_for(3.5);
    f.tap("rate");
    EXPECT_EQ(f.clicks(), 1);
    EXPECT_EQ(f.links(), std::vector<std::string>{"market://details?id=com.brightday.shoppingday"});
    EXPECT_EQ(f.state(), kMenuState);
}

TEST(MainMenu, PlayDuringTheIntroFillsTheBarAndHandsOverToSceneOne) {
    Menu f;
    f.run_for(2.5); // Play has arrived in part; Rate is still sliding in
    f.tap("play");
    EXPECT_EQ(f.clicks(), 1);
    EXPECT_EQ(f.state(), kLoadingState);
    EXPECT_NE(f.world.find("loading"), nullptr);

    f.back_key();
    EXPECT_EQ(f.video_asks(), 0) << "Back worked while loading";

    f.run_for(1.0); // the intro still finishes under the loading screen
    EXPECT_NE(f.obj("play").get<game::ScaleBtnEffect>(), nullptr);
    EXPECT_GT(f.obj("rate").transform().euler().z, 1.f);

    // From the layout's 0.2 the bar needs 9.4 / 1.5 s; the first frame at 9.6 or more loads.
    const auto& bar = f.obj("fill").require<engine::Sprite>();
    const double full_at = f.time() + (mainmenu::kFullBar - bar.size.x) / mainmenu::kBarSpeed;
    ASSERT_TRUE(f.run_until([&] { return f.loads.size() > 1; }, 8));
    EXPECT_EQ(f.loads, (std::vector<std::string>{"menu.json", "scene1a.json"}));
    EXPECT_NEAR(f.time(), full_at, 2.5 / 60);
    EXPECT_EQ(f.scene(), "scene1a.json");
}

TEST(MainMenu, AFullBarLoadsSceneOneInTheFrameOfPlay) {
    Menu f;
    f.run_for(3.5);
    f.menu().FillingBar->require<engine::Sprite>().size.x = 9.6f; // hidden with the loading screen
    f.press("play");
    EXPECT_EQ(f.loads, std::vector<std::string>{"menu.json"});
    f.release();
    EXPECT_EQ(f.loads, (std::vector<std::string>{"menu.json", "scene1a.json"}));
}

TEST(MainMenu, BarGrowsAtOnePointFiveUnitsPerSecondFromItsLayoutWidth) {
    Menu f;
    f.run_for(3.5);
    const float start = f.menu().FillingBar->require<engine::Sprite>().size.x;
    f.tap("play");
    f.run_for(1.0);
    // Growth begins in the frame of the release: one frame more than the second that followed.
    EXPECT_NEAR(f.obj("fill").require<engine::Sprite>().size.x, start + 1.5f * (1 + 1.f / 60), 1e-3);
    EXPECT_FLOAT_EQ(f.obj("fill").require<engine::Sprite>().size.y, 0.5f);
}

} // namespace
