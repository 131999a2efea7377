// Scene 4 played on its real layouts, both parts: the guided calculator key by key, the items on
// the belt and into the bag, the payment into the drawer, the walkers, the end and Next.
#include "engine/animator.hpp"
#include "engine/button.hpp"
#include "engine/collider.hpp"
#include "engine/sprite.hpp"
#include "engine/text.hpp"
#include "game/interaction/piece.hpp"
#include "game/scenes/scene4/scene4.hpp"
#include "game/shared/game_manager.hpp"
#include "tests/support/fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using testing_support::Fixture;

namespace {

struct Press {
    const char* key;
    const char* display; // after the press
};

struct Part {
    const char* layout;
    const char* controller;
    std::vector<Press> presses; // the whole keypad, plus keys included, then total and finish
    engine::Vec2 bagged_at;
    bool bagged_item_untouchable;
    engine::Vec2 next_at;
};

const Part kA{"scene4a.json",
              "s4",
              {{"b1", "1"},
               {"b5", "15"},
               {"bp", "15+"},
               {"b2", "15+2"},
               {"b0", "15+20"},
               {"bp", "15+20+"},
               {"b1", "15+20+1"},
               {"b0", "15+20+10"},
               {"bp", "15+20+10+"},
               {"bt", "45"},
               {"bc", "45"}},
              {0, -0.23f},
              false,
              {3.4f, -1.8f}};
const Part kB{"scene4b.json",
              "s44",
              {{"b1", "1"},
               {"b0", "10"},
               {"bp", "10+"},
               {"b2", "10+2"},
               {"b0", "10+20"},
               {"bp", "10+20+"},
               {"b1", "10+20+1"},
               {"b0", "10+20+10"},
               {"bp", "10+20+10+"},
               {"bt", "40"},
               {"bc", "40"}},
              {0, 0.22f},
              true,
              {3.3f, -1.68f}};

const char* const kKeys[] = {"b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", "b9", "bp", "bt", "bc"};

struct Scene4 : Fixture {
    explicit Scene4(const Part& p, bool load = true) : part(p) {
        if (load) load_scene(part.layout);
    }
    Part part; // the part being played; a run through both parts moves on to the second

    game::Scene4Script& script() {
        auto* c = obj(part.controller).get<game::Scene4Script>();
        if (!c) throw engine::Missing(std::string("no controller on ") + part.controller);
        return *c;
    }
    std::string display() { return obj("calp").require<engine::Text>().text; }
    std::vector<std::string> armed() {
        std::vector<std::string> live;
        for (const char* k : kKeys)
            if (obj(k).require<engine::Button>().enabled()) live.emplace_back(k);
        return live;
    }
    bool armed_alone(const std::string& key) { return armed() == std::vector<std::string>{key}; }
    bool belt_running() { return obj("belt").require<engine::SpriteAnimator>().playing(); }
    std::size_t clicks() {
        const auto& played = platform.recording_audio().played;
        return std::count_if(played.begin(), played.end(), [](const auto& p) { return p.clip == "tap.ogg"; });
    }
    long calls(const std::string& method) const { return traced("\"method\":\"" + method + "\""); }
    // Whether the object's pulse runs: its scale changes over a few frames.
    bool moving(const std::string& name) {
        const engine::Vec3 before = obj(name).transform().local_scale();
        run_for(0.1);
        return obj(name).transform().local_scale() != before;
    }
    void key(const std::string& name) {
        ASSERT_TRUE(run_until([&] { return armed_alone(name); }, 6)) << name << " never armed";
        tap(name);
    }
    void bag(const std::string& item) {
        ASSERT_TRUE(run_until([&] { return draggable(item); }, 1)) << item << " never draggable";
        press(item);
        drag_to("sami", 0.3);
        release();
    }
    // Keys every amount and bags every item, then keys the total and the finish key.
    void play_keypad() {
        int item = 0;
        for (const Press& p : part.presses) {
            key(p.key);
            if (std::string(p.key) == "bp") bag("t" + std::to_string(++item));
        }
    }
    void place(const std::string& piece) {
        ASSERT_TRUE(run_until([&] { return draggable(piece); }, 2)) << piece << " never draggable";
        press(piece);
        drag_to(piece + "a", 0.3);
        release();
    }
    bool card_closed = false;
    void close_ad_card() {
        if (!world.modal()) return;
        tap("ad_close");
        card_closed = true;
    }
    // Plays the part to its end, closing an ad card if one comes, until Next has landed.
    void play_to_next() {
        const long ends = calls("step4");
        play_keypad();
        place("m1");
        place("m2");
        ASSERT_TRUE(run_until([&] { return calls("step4") > ends; }, 4));
        close_ad_card();
        run_for(3.2);
        EXPECT_NEAR(pos("next").y, part.next_at.y, 1e-4);
    }
};

struct Scene4Parts : ::testing::TestWithParam<Part> {};

} // namespace

TEST_P(Scene4Parts, TheKeypadFollowsTheSequenceAndOnlyTheArmedKeyResponds) {
    Scene4 s(GetParam());
    EXPECT_EQ(s.display(), "0");
    s.step();
    EXPECT_TRUE(s.armed().empty()) << "the keys start switched off";
    s.tap("b1");
    s.run_for(0.2);
    EXPECT_EQ(s.display(), "0") << "a press before the script starts does nothing";
    ASSERT_TRUE(s.run_until([&] { return !s.armed().empty(); }, 6));
    EXPECT_NEAR(s.time(), 5.1, 0.05) << "the first key is armed once the first item is at the till";

    int item = 0;
    for (const Press& p : GetParam().presses) {
        SCOPED_TRACE(p.key);
        ASSERT_TRUE(s.run_until([&] { return s.armed_alone(p.key); }, 4));
        EXPECT_TRUE(s.moving(p.key)) << "the armed key pulses";
        EXPECT_FALSE(s.moving(std::string(p.key) == "b3" ? "b4" : "b3")) << "the others stand still";

        const std::string before = s.display();
        const int j = s.script().j;
        const std::size_t clicks = s.clicks();
        for (const char* other : {"b3", "b8", "bt", "bp", "b0"}) {
            if (std::string(other) != p.key) s.tap(other);
        }
        EXPECT_EQ(s.display(), before) << "a key that is not armed does nothing";
        EXPECT_EQ(s.script().j, j);
        EXPECT_EQ(s.clicks(), clicks);

        s.tap(p.key);
        EXPECT_EQ(s.display(), p.display);
        EXPECT_EQ(s.clicks(), clicks + 1);
        EXPECT_FALSE(s.moving(p.key)) << "a pressed key stands still";
        if (std::string(p.key) == "bp") {
            EXPECT_TRUE(s.armed().empty()) << "no key responds until the item is bagged";
            s.bag("t" + std::to_string(++item));
        }
    }
    EXPECT_EQ(s.script().j, 9) << "the total key does not advance the sequence";
    EXPECT_TRUE(s.armed().empty());
    s.run_for(1.2);
    EXPECT_LT(s.pos("cal").x, -8) << "the calculator went away";
    EXPECT_EQ(s.obj("draw").transform().local_scale().y, 1) << "the drawer is open";
    EXPECT_EQ(s.obj("thank").transform().local_scale().x, 1);
}

TEST_P(Scene4Parts, AnItemIsDraggableOnlyAfterItsPlusAndGoesBackWhenDroppedShort) {
    Scene4 s(GetParam());
    s.key("b1");
    s.key(GetParam().presses[1].key);
    ASSERT_TRUE(s.run_until([&] { return s.armed_alone("bp"); }, 1));
    const engine::Vec3 till = s.pos("t1");
    EXPECT_NEAR(till.x, -1.21, 1e-4);
    EXPECT_NEAR(till.y, -1.21, 1e-4);
    s.press("t1");
    s.drag_to("sami", 0.3);
    s.release();
    EXPECT_EQ(s.pos("t1"), till) << "not a piece before its plus";
    EXPECT_EQ(s.obj("t1").transform().parent(), nullptr);

    s.tap("bp");
    ASSERT_TRUE(s.draggable("t1"));
    EXPECT_TRUE(s.moving("t1")) << "the released item pulses";
    const int order = s.obj("t1").require<engine::Sprite>().order;
    s.press_at(till + engine::Vec3{0.4f, 0.3f, 0});
    EXPECT_EQ(s.obj("i1").require<engine::Sprite>().color.a, 1);
    s.drag_to(engine::Vec3{1, 1, 0}, 0.2);
    EXPECT_NEAR(s.pos("t1").x, 1, 1e-4) << "its origin is under the finger";
    s.release();
    EXPECT_EQ(s.pos("t1"), till) << "dropped short, it goes back to the till";
    EXPECT_EQ(s.obj("t1").require<engine::Sprite>().order, order);
    EXPECT_EQ(s.obj("i1").require<engine::Sprite>().color.a, 0);

    s.press("t1");
    s.drag_to("sami", 0.3);
    EXPECT_FALSE(s.draggable("t1")) << "matched during the drag, before the release";
    EXPECT_EQ(s.obj("t1").transform().parent(), &s.obj("ff3").transform());
    EXPECT_EQ(s.obj("t1").require<engine::Sprite>().order, 5);
    s.release();
}

TEST_P(Scene4Parts, TheNextItemSetsOffTheMomentAnItemIsBagged) {
    Scene4 s(GetParam());
    for (int n = 0; n < 3; ++n) s.key(GetParam().presses[n].key);
    ASSERT_TRUE(s.draggable("t1"));
    EXPECT_FALSE(s.belt_running()) << "the belt stood still while the amount was keyed";
    const engine::Vec3 waiting = s.pos("t2");
    s.press("t1");
    s.drag_to("sami", 0.3);
    ASSERT_FALSE(s.draggable("t1"));
    EXPECT_TRUE(s.belt_running());
    s.step();
    EXPECT_LT(s.pos("t2").x, waiting.x) << "t2 rides at once";
    const engine::Vec3 sliding = s.obj("t1").transform().local_position();
    EXPECT_GT(std::abs(sliding.x - GetParam().bagged_at.x) + std::abs(sliding.y - GetParam().bagged_at.y),
              0.05f)
        << "while t1 is still sliding in";
    s.release();
    s.run_for(1.05);
    const engine::Vec3 bagged = s.obj("t1").transform().local_position();
    EXPECT_NEAR(bagged.x, GetParam().bagged_at.x, 1e-4);
    EXPECT_NEAR(bagged.y, GetParam().bagged_at.y, 1e-4);
    EXPECT_NEAR(std::fmod(s.obj("t1").transform().euler().z, 360.f), 0, 1e-3) << "spun whole turns, upright";
    EXPECT_GT(s.obj("t1").transform().euler().z, 359) << "forwards";
    ASSERT_TRUE(s.run_until([&] { return !s.belt_running(); }, 1.5));
    EXPECT_NEAR(s.pos("t2").x, -1.21, 1e-4) << "the belt stops when t2 reaches the till";
}

TEST_P(Scene4Parts, AfterTheThirdItemTheCalculatorIsCalledAtOnceAndNoFourthItemMoves) {
    Scene4 s(GetParam());
    for (int n = 0; n < 9; ++n) {
        s.key(GetParam().presses[n].key);
        if (n == 2) s.bag("t1");
        if (n == 5) s.bag("t2");
    }
    const long cal_tweens = s.traced("\"object\":\"cal\",\"kind\":\"move\"");
    const long item_rides = s.traced("\"to\":[-1.21,-1.21");
    ASSERT_TRUE(s.run_until([&] { return s.draggable("t3"); }, 1));
    s.press("t3");
    s.drag_to("sami", 0.3); // the match comes on the last steps, as the item reaches the bag
    const double matched = s.time();
    EXPECT_EQ(s.script().i, 4);
    EXPECT_FALSE(s.belt_running());
    EXPECT_EQ(s.traced("\"object\":\"cal\",\"kind\":\"move\""), cal_tweens + 1) << "cali, straight away";
    s.release();
    ASSERT_TRUE(s.run_until([&] { return s.time() > matched + 0.9; }, 1));
    EXPECT_TRUE(s.armed().empty());
    ASSERT_TRUE(s.run_until([&] { return s.armed_alone("bt"); }, 0.2)) << "the total key, 1 s later";
    EXPECT_EQ(s.traced("\"to\":[-1.21,-1.21"), item_rides) << "no item rode to the till";
    EXPECT_FALSE(s.belt_running());
}

TEST_P(Scene4Parts, TheSecondPaymentPieceFollowsTheFirstAndTheCountEndsAtZero) {
    Scene4 s(GetParam());
    s.play_keypad();
    EXPECT_EQ(s.obj("m1").require<engine::Sprite>().color.a, 0) << "hidden until the drawer is open";
    ASSERT_TRUE(s.run_until([&] { return s.draggable("m1"); }, 1));
    EXPECT_EQ(s.obj("m1").require<engine::Sprite>().color.a, 1);
    EXPECT_FALSE(s.draggable("m2"));
    const engine::Vec3 m2 = s.pos("m2");
    s.press("m2");
    s.drag_to("m2a", 0.3);
    s.release();
    EXPECT_EQ(s.pos("m2"), m2) << "m2 is not a piece before m1 is placed";

    s.press_at(s.pos("m1") + engine::Vec3{0.3f, -0.2f, 0});
    s.drag_to(s.pos("m1a") + engine::Vec3{0.3f, -0.2f, 0}, 0.3);
    EXPECT_EQ(game::GameManager::Instance().s4b, 1) << "placed, keeping its grip";
    s.release();
    EXPECT_EQ(s.obj("m1").transform().parent(), &s.obj("draw").transform());
    EXPECT_EQ(s.obj("m1a").require<engine::Sprite>().color.a, 1);
    EXPECT_TRUE(s.draggable("m2"));
    EXPECT_TRUE(s.moving("m2")) << "and pulses";

    s.place("m2");
    EXPECT_EQ(game::GameManager::Instance().s4b, 0);
    EXPECT_NE(s.obj("m2").transform().parent(), &s.obj("draw").transform())
        << "only the first goes under draw";
    s.run_for(0.55);
    EXPECT_EQ(s.obj("draw").transform().local_scale().y, 0) << "the drawer closed";
    EXPECT_EQ(s.obj("thank").transform().local_scale().x, 0);
    EXPECT_EQ(s.obj("ttt").transform().local_scale().x, 0);
    EXPECT_EQ(s.obj("m2a").require<engine::Sprite>().color.a, 0);
    s.run_for(2.1);
    EXPECT_NEAR(s.pos("chr").x, 7.08, 1e-4) << "the character walked off";
    EXPECT_NEAR(s.pos("chr").y, 0.77, 1e-4);
    s.run_for(3.2);
    EXPECT_NEAR(s.pos("next").x, GetParam().next_at.x, 1e-4);
    EXPECT_NEAR(s.pos("next").y, GetParam().next_at.y, 1e-4);
    s.tap("next");
    EXPECT_EQ(s.loads(s.after(GetParam().layout)), 1);
}

TEST_P(Scene4Parts, TheWalkersTurnTogetherAtTheEndOfEveryHalfCycle) {
    Scene4 s(GetParam());
    ASSERT_TRUE(s.run_until([&] { return s.calls("step0") == 1; }, 1));
    const double started = s.time();
    for (int half = 1; half <= 3; ++half) {
        SCOPED_TRACE(half);
        ASSERT_TRUE(s.run_until([&] { return s.time() > started + 3 * half - 0.05; }, 4));
        EXPECT_EQ(s.calls("step88"), 5 * (half - 1));
        s.run_for(0.1);
        EXPECT_EQ(s.calls("step88"), 5 * half);
        const float facing = half % 2 == 1 ? -1 : 1;
        for (int k = 1; k <= 5; ++k) {
            const std::string f = "f" + std::to_string(k);
            EXPECT_EQ(s.obj(f).transform().local_scale(), (engine::Vec3{facing, 1, 0})) << f;
        }
    }
    EXPECT_NEAR(s.obj("f3").transform().local_position().x, -0.53, 0.05) << "out at -0.53 after three legs";
}

// Part A keeps the bagged item's collider, part B removes it; with nothing on it that reacts, a
// finger that lands on it takes nothing in either part.
TEST_P(Scene4Parts, ABaggedItemKeepsItsColliderOnlyInPartAAndTakesNoFingerInEither) {
    Scene4 s(GetParam());
    for (int n = 0; n < 3; ++n) s.key(GetParam().presses[n].key);
    s.bag("t1");
    s.run_for(1.1);
    EXPECT_EQ(s.obj("t1").get<engine::BoxCollider>() == nullptr, GetParam().bagged_item_untouchable);
    s.press("t1");
    EXPECT_EQ(s.world.held_object(), nullptr);
    s.release();
}

INSTANTIATE_TEST_SUITE_P(BothParts, Scene4Parts, ::testing::Values(kA, kB),
                         [](const auto& info) { return std::string(info.param.controller); });

TEST(Scene4, ADisplayOfExactlyZeroIsReplacedByTheFirstDigitAnyOtherTextIsKept) {
    const struct {
        const char* start;
        const char* after;
    } cases[] = {{"0", "1"}, {"", "1"}, {"00", "001"}, {"0.", "0.1"}, {"Total", "Total1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        Scene4 s(kA);
        s.obj("calp").require<engine::Text>().text = c.start;
        s.key("b1");
        EXPECT_EQ(s.display(), c.after);
        s.key("b5");
        EXPECT_EQ(s.display(), std::string(c.after) + "5") << "only the first digit replaces a 0";
    }
}

TEST(Scene4, CaloSendsTheCalculatorAwayAndReleasesTheItemAtTheTill) {
    Scene4 s(kA);
    ASSERT_TRUE(s.run_until([&] { return s.armed_alone("b1"); }, 6));
    EXPECT_TRUE(s.world.send(s.obj("s4"), "calo")) << "a layout can bind it by name";
    EXPECT_TRUE(s.draggable("t1"));
    EXPECT_TRUE(s.moving("t1"));
    s.run_for(1);
    EXPECT_NEAR(s.pos("cal").x, -8.58, 1e-4);
    EXPECT_NEAR(s.pos("cal").y, 1.11, 1e-4);
}

TEST(Scene4, BothPartsPlayThroughWithOneVideoAdAndNextLoadsPartBThenScene5) {
    Scene4 s(kA, false);
    s.load_scene("menu.json");
    s.run_for(1); // the menu sets the ads up
    s.world.load_scene(s.index_of(kA.layout));
    s.step();
    ASSERT_EQ(s.scene(), kA.layout);
    EXPECT_EQ(s.world.modal(), nullptr) << "no ad when part A starts";
    s.play_to_next();
    EXPECT_EQ(s.traced("\"call\":\"ShowVideoAd\""), 1);
    EXPECT_TRUE(s.card_closed) << "the ad covered the end of part A until it was closed";
    s.tap("next");
    s.step();
    ASSERT_EQ(s.scene(), kB.layout);
    EXPECT_EQ(game::GameManager::Instance().s4b, 0) << "part B starts from the 0 that part A left";

    s.part = kB;
    s.card_closed = false;
    s.play_to_next();
    EXPECT_FALSE(s.card_closed);
    EXPECT_EQ(s.traced("\"call\":\"ShowVideoAd\""), 1) << "none in part B";
    s.tap("next");
    EXPECT_EQ(s.loads(s.after(kB.layout)), 1);
}
