// Scene 5 and the finale played on their real layouts, both parts: the toys into the backpack one
// at a time, the gift onto its outline, the backpack onto the character's back and off, then Next
// or the finale's ad and end buttons.
#include "engine/collider.hpp"
#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "game/autoplay/autoplayer.hpp"
#include "game/effects/pulse_effects.hpp"
#include "game/interaction/outline_piece.hpp"
#include "game/interaction/shared_target_piece.hpp"
#include "game/services/ad_stage.hpp"
#include "game/shared/ads_manager.hpp"
#include "game/shared/game_manager.hpp"
#include "tests/support/fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

using testing_support::Fixture;

namespace {

// Drives the backpack scene through its whole play by sending presses, drags and releases to a
// loaded layout, then reading back positions, sprites, components and the event trace. A Part
// pairs a layout with the name its controller has in the trace, so the same checks run on both
// parts. Scene5 loads the layout and supplies the steps: wait until a piece can be dragged, drop
// it, go on to the next. Those steps must keep the order toys, gift, backpack, because each piece
// is freed by the one before it. The end of a run is recognised by the controller's step6 call in
// the trace, and the finale's buttons by step7.
struct Part {
    const char* layout;
    const char* controller;
    // GoogleTest finds this by argument-dependent lookup and prints the controller's name for a
    // parameter, where it would otherwise dump the raw bytes of the struct.
    friend void PrintTo(const Part& p, std::ostream* os) { *os << p.controller; }
};
constexpr Part kA{"scene5a.json", "s5"};
constexpr Part kB{"scene5b.json", "s55"};

constexpr const char* kPieces[] = {"t1", "t2", "t3", "t4", "bg"};

struct Scene5 : Fixture {
    // Through the menu first when the ads must be set up, as in a real run.
    explicit Scene5(const Part& p, bool via_menu = false) : part(p) {
        if (via_menu) {
            load_scene("menu.json");
            run_for(1);
            world.load_scene(index_of(part.layout));
            step();
        } else {
            load_scene(part.layout);
        }
    }
    // Held by reference, so the Part must outlive the fixture: pass kA, kB or GetParam(), not a
    // temporary.
    const Part& part;

    int draggable_count() {
        int n = 0;
        for (const char* piece : kPieces) n += draggable(piece);
        return n;
    }
    // Waits until the piece is draggable; no two pieces may be draggable meanwhile.
    void wait_for(const std::string& name, double max_seconds) {
        // Stays false once a poll has seen two draggable pieces, so a brief overlap still fails
        // after the wait has ended. The ASSERT below leaves only this helper when it times out;
        // the calling test carries on.
        bool alone = true;
        ASSERT_TRUE(run_until(
            [&] {
                alone = alone && draggable_count() <= 1;
                return draggable(name);
            },
            max_seconds))
            << name << " never became draggable";
        EXPECT_TRUE(alone) << "two pieces were draggable at once before " << name;
    }
    void drop(const std::string& piece, const std::string& place) {
        press(piece);
        drag_to(place, 0.4);
        release();
    }
    void pack_toys() {
        for (const char* toy : {"t1", "t2", "t3"}) {
            // The limit suits the slowest toy: t1 arrives about 4 s after loading, while t2 and t3
            // need about 1 s after the drop before them.
            wait_for(toy, 4.5);
            drop(toy, "sami");
        }
    }
    void pack_everything() {
        pack_toys();
        wait_for("t4", 1.5);
        drop("t4", "t4a");
        // The backpack does not slide in. It is freed as soon as the gift is matched, hence the
        // very short limit.
        wait_for("bg", 0.1);
        drop("bg", "bga");
    }
    void wait_for_end() {
        ASSERT_TRUE(run_until([&] { return called("step6"); }, 2.5));
    }

    engine::Sprite& sprite(const std::string& name) { return obj(name).require<engine::Sprite>(); }
    bool collider_on(const std::string& name) { return obj(name).require<engine::BoxCollider>().enabled(); }
    // Searches the trace for the object and method written side by side. The closing quotes make
    // both names match whole: "s5" does not find a call on "s55", nor would "step1" find "step10".
    bool called(const std::string& method) const {
        const std::string call = "\"object\":\"" + std::string(part.controller) + "\",\"method\":\"" + method;
        return traced(call + "\"") > 0;
    }
    long sounds(const std::string& name) const {
        return traced("\"ev\":\"sound\",\"object\":\"" + name + "\"");
    }
};

// Holds no state of its own; each test builds its Scene5 from GetParam(), so the scene starts
// fresh in the test body.
struct Scene5Parts : ::testing::TestWithParam<Part> {};

} // namespace

TEST_P(Scene5Parts, ThePiecesComeInOneAtATimeAndNoneReactsBeforeItsTurn) {
    Scene5 s(GetParam());
    // At 3.5 s t1 is still on its way in. The drop's 0.4 s drag ends at about 3.9 s, just short of
    // the arrival at 4.0 s, so the whole gesture falls within the slide.
    s.run_for(3.5);
    const engine::Vec3 sliding = s.pos("t1");
    s.drop("t1", "sami");
    EXPECT_NE(s.obj("t1").transform().parent(), &s.obj("fff").transform())
        << "t1 was taken before it arrived";

    s.wait_for("t1", 1);
    EXPECT_NEAR(s.time(), 4.0, 0.05);
    EXPECT_NEAR(s.pos("t1").x, -3.62, 1e-3);
    EXPECT_GT(s.pos("t1").x, sliding.x) << "the press did not stop the slide";
    ASSERT_NE(s.obj("t1").get<game::SharedTargetPiece>(), nullptr);

    const engine::Vec3 t2_rest = s.pos("t2");
    s.drop("t2", "sami");
    EXPECT_EQ(s.pos("t2"), t2_rest) << "t2 cannot be dragged before t1 is placed";
    EXPECT_FALSE(s.draggable("t2"));

    const char* order[] = {"t1", "t2", "t3", "t4"};
    // Each pass drops order[k] and times order[k + 1], so t4 is awaited but not dropped. The first
    // pass needs no wait, as t1 has already arrived above.
    for (int k = 0; k < 3; ++k) {
        const std::string placed = order[k], next = order[k + 1];
        if (k > 0) s.wait_for(placed, 1.5);
        s.drop(placed, "sami");
        const double matched_at = s.time();
        EXPECT_TRUE(s.world.tweens().has(s.obj(next), engine::TweenKind::Move))
            << next << " starts sliding at once";
        s.wait_for(next, 1.5);
        EXPECT_NEAR(s.time() - matched_at, 1.0, 0.05);
    }
    EXPECT_NE(s.obj("t4").get<game::OutlinePiece>(), nullptr) << "the gift goes onto its own outline";
    EXPECT_FALSE(s.draggable("bg"));
}

TEST_P(Scene5Parts, AToyLetGoEarlyGoesBackAndAPlacedOneTumblesIntoThePack) {
    Scene5 s(GetParam());
    s.wait_for("t1", 4.5);
    const engine::Vec3 rest = s.pos("t1");
    const int rest_order = s.sprite("t1").order;
    s.press("t1");
    EXPECT_EQ(s.sprite("i1").color.a, 1) << "the backpack glows while a toy is held";
    s.drag_to(engine::Vec3{0, 2, 0}, 0.3);
    s.release();
    // Compared straight after the release with no run_for between, so the toy has to jump back; a
    // gradual slide home would fail here.
    EXPECT_EQ(s.pos("t1"), rest);
    EXPECT_EQ(s.sprite("t1").order, rest_order);
    EXPECT_EQ(s.sprite("i1").color.a, 0);
    EXPECT_TRUE(s.draggable("t1"));

    s.drop("t1", "sami");
    EXPECT_EQ(s.sounds("task"), 1);
    EXPECT_TRUE(s.obj("star").require<engine::ParticleSystem>().is_playing());
    EXPECT_EQ(s.obj("t1").transform().parent(), &s.obj("fff").transform());
    EXPECT_FALSE(s.collider_on("t1"));
    EXPECT_EQ(s.sprite("i1").color.a, 0);
    s.run_for(1.05);
    const engine::Transform& t1 = s.obj("t1").transform();
    EXPECT_NEAR(t1.local_position().x, 0, 1e-4);
    EXPECT_NEAR(t1.local_position().y, -0.23, 1e-4);
    // The remainder accepts any number of whole turns: 720 degrees leaves 0 and passes, while a
    // spin stopped at 350 leaves 350 and fails.
    EXPECT_NEAR(std::fmod(t1.euler().z, 360.f), 0, 1e-3) << "the spin ends upright";
    EXPECT_EQ(s.sprite("t1").order, 250) << "a placed toy keeps the held order";

    const engine::Vec3 placed = s.pos("t1");
    s.press_at(placed);
    s.drag_to(engine::Vec3{-3, 0, 0}, 0.3);
    s.release();
    EXPECT_EQ(s.pos("t1"), placed) << "a placed toy cannot be dragged again";
}

TEST_P(Scene5Parts, TheGiftOnItsOutlineSwitchesOffItsTargetsAndFreesThePack) {
    Scene5 s(GetParam());
    s.pack_toys();
    s.wait_for("t4", 1.5);
    s.press("t4");
    EXPECT_FLOAT_EQ(s.sprite("t4a").color.a, 0.6f);
    // The checks that follow come before the release, since reaching the outline is enough to
    // match. The dragged sprite turns transparent and the outline goes from 0.6 to opaque, so t4a
    // is what shows as the gift from then on.
    s.drag_to("t4a", 0.4);
    EXPECT_EQ(s.sprite("t4").color.a, 0);
    EXPECT_EQ(s.sprite("t4a").color.a, 1);
    EXPECT_EQ(s.sprite("t4").order, 0);
    EXPECT_FALSE(s.collider_on("t4"));
    EXPECT_FALSE(s.collider_on("sami"));
    s.release();
    EXPECT_FALSE(s.draggable("t4"));
    EXPECT_NE(s.obj("bg").get<game::OutlinePiece>(), nullptr);
    EXPECT_NE(s.obj("bg").get<game::ScaleBtnEffect>(), nullptr);
    EXPECT_EQ(s.sounds("task"), 3) << "the gift makes no chime";
}

TEST_P(Scene5Parts, ThePackGoesOnTheBackAtHalfSizeAndLeavesWithTheCharacter) {
    Scene5 s(GetParam());
    s.pack_everything();
    engine::Object& bg = s.obj("bg");
    EXPECT_EQ(bg.transform().local_scale(), (engine::Vec3{0.5f, 0.5f, 0}));
    EXPECT_EQ(bg.transform().parent(), &s.obj("chr").transform());
    EXPECT_FALSE(s.draggable("bg"));
    EXPECT_EQ(s.sprite("bg").color.a, 1);
    EXPECT_EQ(s.sprite("bga").color.a, 0);
    // The draw orders form a stack: pack 6, toys 7, fff 8, gift 9. The toys must come down from
    // the held order of 250 to fit between the pack and fff.
    EXPECT_EQ(s.sprite("bg").order, 6);
    EXPECT_EQ(s.sprite("fff").order, 8);
    EXPECT_EQ(s.sprite("t4a").order, 9);
    for (const char* toy : {"t1", "t2", "t3"})
        EXPECT_EQ(s.sprite(toy).order, 7) << toy << " sits in the pocket";

    // Taken before the walk-off, so the same offset at the end shows that the pack moved with its
    // parent.
    const float carried = s.pos("bg").x - s.pos("chr").x;
    s.wait_for_end();
    EXPECT_NEAR(s.pos("chr").x, 9.83, 1e-3);
    EXPECT_NEAR(s.pos("chr").y, 0.03, 1e-3);
    EXPECT_NEAR(s.pos("bg").x - s.pos("chr").x, carried, 1e-3) << "the pack travels on the back";
    EXPECT_EQ(s.sounds("ends"), 1);
    EXPECT_TRUE(s.obj("end").require<engine::ParticleSystem>().is_playing());
}

// The controller names become the test suffixes, s5 and s55; GoogleTest requires them to be unique
// and free of punctuation.
INSTANTIATE_TEST_SUITE_P(BothParts, Scene5Parts, ::testing::Values(kA, kB),
                         [](const auto& info) { return std::string(info.param.controller); });

TEST(Scene5, NextDropsInAfterTheWalkOffAndLoadsTheFinale) {
    Scene5 s(kA);
    s.pack_everything();
    s.wait_for_end();
    const double ended = s.time();
    // This would also hold if no move had been queued, so the time and position checks below are
    // what prove the button travelled.
    const auto landed = [&] { return !s.world.tweens().has(s.obj("next"), engine::TweenKind::Move); };
    ASSERT_TRUE(s.run_until(landed, 3.5));
    EXPECT_NEAR(s.time() - ended, 3.1, 0.05);
    EXPECT_NEAR(s.pos("next").x, 3.36, 1e-3);
    EXPECT_NEAR(s.pos("next").y, -1.62, 1e-3);
    s.tap("next");
    EXPECT_EQ(s.sounds("click"), 1);
    EXPECT_TRUE(s.loads(kB.layout));
}

TEST(Scene5, TheFinaleCoversItsEndWithAnAdThenBringsInItsButtons) {
    Scene5 s(kB, true);
    s.pack_everything();
    const auto* stage = game::AdStage::find_in(s.world);
    ASSERT_NE(stage, nullptr) << "the menu set the ads up";
    // The ads have been in use since the menu, so only the calls recorded from this count on
    // belong to the end of the finale.
    const std::size_t before = stage->calls.size();
    s.wait_for_end();
    s.step();
    ASSERT_NE(s.world.modal(), nullptr) << "the interstitial covers the end";
    std::vector<game::AdCall> made(stage->calls.begin() + static_cast<long>(before), stage->calls.end());
    ASSERT_GE(made.size(), 3u);
    EXPECT_EQ(made[0].call, "interstitial.show");
    EXPECT_EQ(made[1].call, "interstitial.create");
    EXPECT_EQ(made[2].call, "interstitial.load");
    EXPECT_NE(made[1].handle, made[0].handle) << "a new interstitial replaces the one shown";
    EXPECT_EQ(s.sounds("ends"), 1);

    const engine::Vec3 waiting = s.pos("replay");
    s.run_for(2);
    EXPECT_EQ(s.pos("replay"), waiting) << "the buttons wait under the card";
    s.tap("ad_close");
    EXPECT_EQ(s.world.modal(), nullptr);

    ASSERT_TRUE(s.run_until([&] { return s.called("step7"); }, 3.5));
    EXPECT_NEAR(s.pos("rate").x, -0.36, 1e-3);
    EXPECT_NEAR(s.pos("rate").y, -1.44, 1e-3);
    EXPECT_NEAR(s.pos("home").x, -1.74, 1e-3);
    EXPECT_NEAR(s.pos("home").y, -0.33, 1e-3);
    EXPECT_NEAR(s.pos("replay").x, 1.54, 1e-3);
    EXPECT_NEAR(s.pos("replay").y, -0.33, 1e-3);
    // The effects are looked for one frame after step7, not in the same one.
    s.step();
    EXPECT_NE(s.obj("rate").get<game::ScaleBtnEffect>(), nullptr);
    EXPECT_NE(s.obj("replay").get<game::ButtonEffect>(), nullptr);
    EXPECT_NE(s.obj("home").get<game::ButtonEffect>(), nullptr);
    EXPECT_EQ(s.obj("rate").get<game::ButtonEffect>(), nullptr);

    // Scenes have been loaded on the way here, so the check compares against this count and not
    // against zero.
    const long loads = s.traced("\"ev\":\"load\"");
    s.tap("rate");
    EXPECT_EQ(s.sounds("click"), 1);
    ASSERT_FALSE(game::ZevAdsManager::GooglePackageLoc.empty());
    // Guards the back() below, which is undefined on an empty list.
    ASSERT_FALSE(s.links().empty());
    EXPECT_EQ(s.links().back(), "market://details?id=" + game::ZevAdsManager::GooglePackageLoc);
    EXPECT_EQ(s.traced("\"ev\":\"load\""), loads) << "rating leaves the finale on screen";
}

TEST(Scene5, HomeAndReplayClearTheRunBeforeTheyLeave) {
    struct Case {
        const char* button;
        const char* loads;
    };
    for (const Case c : {Case{"home", "menu.json"}, Case{"replay", "scene1a.json"}}) {
        SCOPED_TRACE(c.button);
        Scene5 s(kB);
        s.pack_everything();
        s.wait_for_end();
        // This run did not pass through the menu, and step7 comes without any ad card being closed
        // first.
        ASSERT_TRUE(s.run_until([&] { return s.called("step7"); }, 3.5));
        auto& gm = game::GameManager::Instance();
        // The manager is a singleton that outlasts each Scene5. Setting nonzero values in each
        // case means the zeros after the tap come from that button, not from the case before.
        gm.s1b = 1;
        gm.s2b = 2;
        gm.s3b = 3;
        gm.s4b = 4;
        s.tap(c.button);
        EXPECT_EQ(gm.s1b, 0);
        EXPECT_EQ(gm.s2b, 0);
        EXPECT_EQ(gm.s3b, 0);
        EXPECT_EQ(gm.s4b, 0);
        EXPECT_EQ(s.sounds("click"), 1);
        EXPECT_TRUE(s.loads(c.loads));
    }
}

// The player's input goes through the platform's event queue, and it is ticked from inside the
// polled condition. The starting scene is reported too, so the expected list begins with
// scene5a.json; ending on menu.json shows that home was chosen over replay.
TEST(Scene5, TheScriptedChildPlaysBothPartsThroughToHome) {
    Fixture f;
    f.load_scene(kA.layout);
    game::AutoPlayer child(f.world, [&](const engine::InputEvent& e) { f.platform.push(e); });
    std::vector<std::string> reached;
    child.on_scene = [&](int index) { reached.push_back(f.scenes()[static_cast<std::size_t>(index)]); };
    ASSERT_TRUE(f.run_until(
        [&] {
            child.tick();
            return child.finished();
        },
        60))
        << "stuck in " << f.scene();
    EXPECT_EQ(reached, (std::vector<std::string>{"scene5a.json", "scene5b.json", "menu.json"}));
}
