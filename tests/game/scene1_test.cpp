// Scene 1 played on its real layouts, both parts: the walk-in, the tap, the list with its two
// pieces in either order, the banknote, the walk-off and Next.
#include "engine/button.hpp"
#include "engine/sprite.hpp"
#include "game/scenes/scene1/pieces.hpp"
#include "game/shared/game_manager.hpp"
#include "tests/support/fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using testing_support::Fixture;

namespace {

struct Part {
    const char* layout;
    const char* controller;
};
constexpr Part kA{"scene1a.json", "s1"};
constexpr Part kB{"scene1b.json", "s11"};

struct Scene1 : Fixture {
    explicit Scene1(const Part& p) : part(p) { load_scene(part.layout); }
    const Part& part;

    // Shown and tappable; before the scene's first frame the button is not yet switched off.
    bool t1_live() {
        return obj("t1").require<engine::Button>().enabled() &&
               obj("t1").require<engine::Sprite>().color.a == 1;
    }
    int s1b() const { return game::GameManager::Instance().s1b; }
    // How often the list was closed: each close starts one squash of "draw".
    long list_closes() const { return traced("\"object\":\"draw\",\"kind\":\"scale\",\"to\":[1,0,"); }
    void place(const std::string& piece) {
        press(piece);
        drag_to(piece + "a", 0.4);
        release();
    }
    void open_list() {
        ASSERT_TRUE(run_until([&] { return t1_live(); }, 4));
        tap("t1");
        ASSERT_TRUE(run_until([&] { return draggable("m1") && draggable("m2"); }, 3));
    }
};

struct Scene1Parts : ::testing::TestWithParam<Part> {};

} // namespace

TEST_P(Scene1Parts, TheTargetGoesLiveAfterTheWalkInAndTakesOneTap) {
    Scene1 s(GetParam());
    s.run_for(2.5);
    EXPECT_FALSE(s.t1_live());
    s.tap("t1");
    EXPECT_EQ(s.obj("draw").transform().local_scale().x, 0) << "a tap before the walk-in does nothing";
    ASSERT_TRUE(s.run_until([&] { return s.t1_live(); }, 0.5));
    EXPECT_NEAR(s.time(), 2.6, 0.05);
    EXPECT_EQ(s.obj("t1").require<engine::Sprite>().color.a, 1);
    s.tap("t1");
    EXPECT_FALSE(s.t1_live());
    EXPECT_EQ(s.obj("tm1").transform().local_scale().x, 1) << "the labels show at once";
    s.run_for(1.7);
    EXPECT_EQ(s.obj("draw").transform().local_scale(), (engine::Vec3{1, 1, 1}));
    EXPECT_TRUE(s.draggable("m1"));
    EXPECT_FALSE(s.draggable("bill")) << "not before the list has closed";
}

TEST_P(Scene1Parts, EitherOrderClosesTheListOnceThenTheBanknoteSendsTheCharacterOff) {
    for (bool apple_first : {true, false}) {
        SCOPED_TRACE(apple_first ? "m1 first" : "m2 first");
        Scene1 s(GetParam());
        EXPECT_EQ(s.s1b(), 0);
        s.open_list();
        s.place(apple_first ? "m1" : "m2");
        EXPECT_EQ(s.s1b(), 1);
        EXPECT_EQ(s.list_closes(), 0);
        s.press("bill");
        s.drag_to("billa", 0.3);
        s.release();
        EXPECT_EQ(s.obj("bill").require<engine::Sprite>().color.a, 1) << "bill is not a piece yet";
        s.place(apple_first ? "m2" : "m1");
        EXPECT_EQ(s.list_closes(), 1);
        EXPECT_EQ(s.s1b(), 0) << "the close resets the count";
        EXPECT_EQ(s.obj("m1a").require<engine::Sprite>().color.a, 1);
        EXPECT_EQ(s.obj("m1").transform().parent(), &s.obj("draw").transform());

        ASSERT_TRUE(s.run_until([&] { return s.draggable("bill"); }, 1));
        const engine::Vec3 before = s.pos("chr");
        s.place("bill");
        EXPECT_EQ(s.list_closes(), 1) << "the banknote does not close the list again";
        EXPECT_EQ(s.s1b(), 1);
        s.run_for(2.7);
        EXPECT_GT(s.pos("chr").x, before.x + 6) << "the character walked off";
        s.run_for(3.2);
        EXPECT_NEAR(s.pos("next").y, -2.1, 1e-3);
        s.tap("next");
        const std::string asked =
            "\"ev\":\"load\",\"index\":" + std::to_string(s.index_of(s.after(GetParam().layout))) + "}";
        const auto& lines = s.world.trace().lines();
        EXPECT_TRUE(std::any_of(lines.end() - 6, lines.end(),
                                [&](const std::string& l) { return l.find(asked) != std::string::npos; }));
    }
}

INSTANTIATE_TEST_SUITE_P(BothParts, Scene1Parts, ::testing::Values(kA, kB),
                         [](const auto& info) { return std::string(info.param.controller); });

TEST(Scene1, PartBStartsWithTheCountAtZeroWhateverPartALeft) {
    Fixture f;
    game::GameManager::Instance().s1b = 1;
    f.load_scene(kB.layout);
    f.step();
    EXPECT_EQ(game::GameManager::Instance().s1b, 0);
}

TEST(Scene1, PartAShowsTheInterstitialAtItsStartAndPlaysOnOnceItIsClosed) {
    Fixture f;
    f.load_scene("menu.json");
    f.run_for(1); // the menu sets the ads up and the first interstitial loads
    f.world.load_scene(f.index_of(kA.layout));
    f.step();
    f.step();
    ASSERT_NE(f.world.modal(), nullptr) << "the interstitial covers the scene";
    const double t = f.time();
    f.run_for(3);
    EXPECT_EQ(f.time(), t) << "the scene waits under the card";
    f.tap("ad_close");
    EXPECT_EQ(f.world.modal(), nullptr);
    Scene1 s(kA); // and a fresh part A without ads set up shows none
    s.step();
    EXPECT_EQ(s.world.modal(), nullptr);
}
