// The grown-ups' corner on the real menu: the gate that a child does not pass by chance, the panel
// behind it and its switches, the gate before the store links, and the corner's place at every
// screen shape.
#include "engine/button.hpp"
#include "engine/collider.hpp"
#include "engine/text.hpp"
#include "game/scenes/menu/mainmenu.hpp"
#include "game/services/ad_stage.hpp"
#include "game/shared/grownups.hpp"
#include "game/shared/settings.hpp"
#include "tests/support/fixture.hpp"

#include <gtest/gtest.h>

#include <set>

using game::GrownUpsGate;
using testing_support::Fixture;

namespace {

// Each Menu attaches its own in-memory store to the shared Settings before the scene loads, so a
// test picks its starting choices through store.text and later reads there what was kept.
struct Menu : Fixture {
    engine::MemoryStore store;
    explicit Menu(bool link_gate = false) {
        store.text = link_gate ? "link_gate on\n" : "";
        game::Settings::Instance().attach(store, [](std::string_view) {});
        load_scene("menu.json");
        run_for(3.5); // the intro is in
    }
    GrownUpsGate* gate() { return GrownUpsGate::find_in(world); }
    // The panel need not exist yet when this is asked, so a null result counts as not shown.
    bool panel_shown() {
        auto* p = game::GrownUpsPanel::find_in(world);
        return p && p->shown();
    }
    // The time passes while the finger is down, so the same helper serves full holds and ones that
    // are too short.
    void hold_ring(double seconds) {
        press("gate_hold");
        run_for(seconds);
        release();
    }
    // Works only from an empty ring. An ASSERT that fails in here leaves just this helper, and the
    // calling test runs on.
    void pass_gate() {
        hold_ring(GrownUpsGate::kHoldSeconds + 0.1);
        // The dots light up first, and a tap during that showing rests the gate, so the taps wait
        // for Repeating.
        ASSERT_TRUE(run_until([&] { return gate()->stage() == GrownUpsGate::Stage::Repeating; }, 4));
        // The sequence counts dots from 0 and the object names count from 1: a 2 in it means
        // gate_dot3.
        for (int dot : gate()->sequence()) tap("gate_dot" + std::to_string(dot + 1));
    }
    // Fills the ring, waits for the dots, then taps dot pick(right) (numbered from 0, wrapping)
    // for the first one; a wrong one rests the gate, and it starts again from the ring.
    void fill_then_touch(const std::function<int(int)>& pick) {
        hold_ring(GrownUpsGate::kHoldSeconds + 0.1);
        ASSERT_TRUE(run_until([&] { return gate()->stage() == GrownUpsGate::Stage::Repeating; }, 4));
        const int right = gate()->sequence()[0];
        // With four dots, a right dot of 3 and a pick of right + 1 give 4 % 4 = 0, so gate_dot1 is
        // tapped.
        const int dot = pick(right) % GrownUpsGate::kDots;
        tap("gate_dot" + std::to_string(dot + 1));
        // After the right dot the gate still waits for the second one, and the caller goes on from
        // there.
        if (dot == right) return;
        EXPECT_EQ(gate()->stage(), GrownUpsGate::Stage::Resting);
        // This full hold has to end before the rest does, or the check below would find the gate
        // already back at Holding.
        hold_ring(GrownUpsGate::kHoldSeconds + 0.1);
        EXPECT_EQ(gate()->stage(), GrownUpsGate::Stage::Resting) << "nothing reacts while it rests";
        // The rest began before the hold above, so a whole kRestSeconds from here is sure to pass
        // its end.
        run_for(game::GateRules::kRestSeconds);
        EXPECT_EQ(gate()->stage(), GrownUpsGate::Stage::Holding) << "then the ring again";
        EXPECT_EQ(gate()->filled(), 0);
    }
    // A snapshot of four flags, taken before and after the gate and compared as a whole.
    std::vector<bool> menu_state() {
        auto& m = obj("menu").require<game::mainmenu>();
        return {m.back_armed(), m.loading(), obj("play").require<engine::Button>().enabled(),
                obj("rate").require<engine::Button>().enabled()};
    }
};

} // namespace

TEST(GrownUps, TheCornerOpensTheGateAndPassingItShowsThePanelWhoseSwitchesAreKept) {
    Menu m;
    m.tap("grownups");
    ASSERT_NE(m.gate(), nullptr);
    EXPECT_EQ(m.gate()->stage(), GrownUpsGate::Stage::Holding);
    m.pass_gate();
    ASSERT_TRUE(m.panel_shown());
    EXPECT_EQ(m.gate()->stage(), GrownUpsGate::Stage::Closed);

    // The order counts: two steps longer, one shorter and one longer again come to two steps up
    // from the default, which reads 2.5 s.
    for (const char* name : {"switch_music", "switch_tapping", "switch_gate", "switch_hand", "switch_one_key",
                             "step_longer", "step_longer", "step_shorter", "step_longer"})
        m.tap(name);
    EXPECT_EQ(m.obj("step_seconds").require<engine::Text>().text, "2.5 s");
    // Eight taps are more than the range has steps, so the extra ones check that the value stops
    // at its limit.
    for (int i = 0; i < 8; ++i) m.tap("step_longer");
    EXPECT_EQ(game::Settings::Instance().choices().step_seconds, game::Choices::kSlowestStep) << "at most";
    for (int i = 0; i < 8; ++i) m.tap("step_shorter");
    EXPECT_EQ(m.obj("step_seconds").require<engine::Text>().text, "1 s") << "at least";
    // Starts from the defaults and flips each switch tapped once above; the step time is where the
    // last eight taps left it.
    game::Choices expected;
    expected.music = false;
    expected.tap_to_place = true;
    expected.link_gate = true;
    expected.hint_hand = false;
    expected.one_key = true;
    expected.step_seconds = game::Choices::kFastestStep;
    EXPECT_EQ(game::Settings::Instance().choices(), expected);
    EXPECT_EQ(m.store.text, game::to_text(expected));
    EXPECT_FALSE(m.world.music_on()) << "at once";
    m.tap("panel_close");
    EXPECT_FALSE(m.panel_shown());
    EXPECT_EQ(m.world.modal(), nullptr);
}

// Each case starts at a newly opened gate and must end with the panel hidden and the gate still
// up. The second check matters because passing the gate closes it.
TEST(GrownUps, TheGateIsNotPassedByChance) {
    struct Case {
        const char* what;
        std::function<void(Menu&)> play;
    };
    const Case cases[] = {
        {"let go before the ring is full", [](Menu& m) { m.hold_ring(GrownUpsGate::kHoldSeconds - 0.5); }},
        {"taps on the dots while the ring is empty",
         [](Menu& m) {
             for (int i = 1; i <= GrownUpsGate::kDots; ++i) m.tap("gate_dot" + std::to_string(i));
         }},
        {"many short taps on the ring",
         [](Menu& m) {
             // Forty presses of 0.2 s add up to 8 s of contact, which must not count as one long
             // hold.
             for (int i = 0; i < 40; ++i) m.hold_ring(0.2);
         }},
        {"a finger that slides off the ring",
         [](Menu& m) {
             m.press("gate_hold");
             m.run_for(1);
             // The finger stays down for 1 s on the ring and a full kHoldSeconds beside it, so
             // only time spent on the ring may fill it.
             m.move_to(m.stage_pos("gate_hold") + engine::Vec3{2, 0, 0});
             m.run_for(GrownUpsGate::kHoldSeconds);
             m.release();
         }},
        {"a second finger on the glass while the ring is held",
         [](Menu& m) {
             m.press("gate_hold");
             m.run_for(1);
             // Pushed straight to the platform, so the frames of the next run_for take it in. The
             // first finger never leaves the ring, yet the fill must drop to 0 and not merely
             // pause.
             m.platform.push({engine::InputEvent::Kind::PointerDown, {100, 600}, 7});
             m.run_for(GrownUpsGate::kHoldSeconds);
             EXPECT_EQ(m.gate()->filled(), 0);
             m.platform.push({engine::InputEvent::Kind::PointerUp, {100, 600}, 7});
             m.release();
         }},
        {"a wrong dot after the ring",
         [](Menu& m) { m.fill_then_touch([](int right) { return right + 1; }); }},
        {"the right dot while the dots still show",
         [](Menu& m) {
             m.hold_ring(GrownUpsGate::kHoldSeconds + 0.1);
             ASSERT_EQ(m.gate()->stage(), GrownUpsGate::Stage::Showing);
             // Even the correct first dot counts as a wrong touch while the order is still being
             // shown.
             m.tap("gate_dot" + std::to_string(m.gate()->sequence()[0] + 1));
             EXPECT_EQ(m.gate()->stage(), GrownUpsGate::Stage::Resting);
         }},
        {"a touch beside the dots between right ones",
         [](Menu& m) {
             // Picking the right dot makes the helper return early, with the gate in Repeating and
             // one dot done.
             m.fill_then_touch([](int right) { return right; });
             m.press_at(m.stage_pos("gate_card") + engine::Vec3{2.4f, 0, 0}); // on the card, on nothing
             m.release();
             EXPECT_EQ(m.gate()->stage(), GrownUpsGate::Stage::Resting);
         }},
    };
    for (const Case& c : cases) {
        Menu m;
        m.tap("grownups");
        c.play(m);
        EXPECT_FALSE(m.panel_shown()) << c.what;
        EXPECT_NE(m.gate()->stage(), GrownUpsGate::Stage::Closed) << c.what;
    }
}

// Each opening, and each filling of the ring after a wrong touch, draws its own order; and a
// grown-up who waited out a rest passes as before.
TEST(GrownUps, EveryOpeningDrawsAFreshOrderAndARestedGateIsStillPassed) {
    // One Menu serves all six openings, so the orders compared come from a single run.
    Menu m;
    std::set<std::vector<int>> orders;
    for (int i = 0; i < 6; ++i) {
        m.tap("grownups");
        m.hold_ring(GrownUpsGate::kHoldSeconds + 0.1);
        const std::vector<int> order = m.gate()->sequence();
        EXPECT_EQ(order.size(), static_cast<std::size_t>(GrownUpsGate::kSequence));
        for (std::size_t k = 1; k < order.size(); ++k)
            EXPECT_NE(order[k], order[k - 1]) << "no dot twice running";
        orders.insert(order);
        m.tap("gate_close");
    }
    // Chance may repeat an order, so the test asks for at least four different ones out of six,
    // not six.
    EXPECT_GT(orders.size(), 3u);
    m.tap("grownups");
    // Two further on is never the right dot among four: 3 becomes 5 % 4 = 1. The helper then waits
    // out the rest, so pass_gate finds an empty ring.
    m.fill_then_touch([](int right) { return right + 2; });
    m.pass_gate();
    EXPECT_TRUE(m.panel_shown());
}

TEST(GrownUps, ClosingTheGateReturnsToTheMenuAsItWasAndTheMenuStoodStill) {
    Menu m;
    const auto before = m.menu_state();
    // The hold alone runs for 1 s, ten times the tolerance used below, so a menu clock that kept
    // going would show.
    const double t = m.time();
    m.tap("grownups");
    m.hold_ring(1);
    m.tap("play"); // under the gate: not reached
    m.tap("gate_close");
    EXPECT_EQ(m.world.modal(), nullptr);
    EXPECT_FALSE(m.obj("menu").require<game::mainmenu>().loading());
    EXPECT_EQ(m.menu_state(), before);
    EXPECT_NEAR(m.time(), t, 0.1) << "the menu's clock stood still behind the gate";
    EXPECT_FALSE(m.panel_shown());
}

TEST(GrownUps, WithTheGateBeforeLinksRateOpensTheStoreOnlyOnceTheGateIsPassed) {
    {
        Menu m(true);
        m.tap("rate");
        EXPECT_TRUE(m.links().empty());
        ASSERT_EQ(m.gate()->stage(), GrownUpsGate::Stage::Holding);
        m.tap("gate_close");
        EXPECT_TRUE(m.links().empty()) << "closed: nothing opens";
        m.tap("rate");
        m.pass_gate();
        // Comparing the whole list also proves that the request dropped with the closed gate was
        // not kept and opened later as a second link.
        EXPECT_EQ(m.links(), std::vector<std::string>{"market://details?id=com.brightday.shoppingday"});
        EXPECT_FALSE(m.panel_shown()) << "the link, not the panel";
        EXPECT_TRUE(m.platform.urls.empty()) << "on the desktop the link shows on a local card";
        ASSERT_NE(game::AdStage::find_in(m.world), nullptr);
        EXPECT_TRUE(game::AdStage::find_in(m.world)->card_open());
    }
    {
        Menu m(false);
        m.tap("rate");
        EXPECT_EQ(m.links().size(), 1u) << "no gate asked for: at once, as ever";
        // A gate that was opened and closed can still be found, so null here means that none was
        // ever asked for.
        EXPECT_EQ(GrownUpsGate::find_in(m.world), nullptr);
    }
}

TEST(GrownUps, TheCornerIsOnlyForTheMenuItself) {
    Menu m;
    // With the dialog up, the corner must not answer. This Menu has not opened a gate before, so
    // finding none is proof enough.
    m.back_key(); // the quit dialog
    m.run_for(0.5);
    m.tap("grownups");
    EXPECT_EQ(GrownUpsGate::find_in(m.world), nullptr);
}

TEST(GrownUps, TheCornerIsInViewAndClearOfTheMenusButtonsAtEveryScreenShape) {
    // The shapes run from 4:3 (1024 x 768) to about 2.39:1 (3440 x 1440).
    const engine::Vec2 shapes[] = {{1024, 768},  {1280, 960},  {1280, 800}, {1280, 720},
                                   {2340, 1080}, {2560, 1080}, {3440, 1440}};
    for (const engine::Vec2 size : shapes) {
        Menu m;
        // The size changes after the scene has loaded, so the frames run next must move the corner
        // to its new place.
        m.platform.size = size;
        m.run_for(0.1);
        const engine::Vec3 c = m.pos("grownups");
        const engine::Vec2 box = m.obj("grownups").require<engine::BoxCollider>().size;
        const engine::Vec2 half = m.world.view_half();
        // The view reaches half.x and half.y from its centre, and the corner sits at the upper
        // right, so only its right and top edges are checked.
        EXPECT_LT(c.x + box.x / 2, half.x) << size.x << "x" << size.y;
        EXPECT_LT(c.y + box.y / 2, half.y) << size.x << "x" << size.y;
        for (const char* other : {"play", "rate", "PrivacyPolicies"}) {
            const engine::Vec3 o = m.pos(other);
            const engine::Vec2 ob = m.obj(other).require<engine::BoxCollider>().size;
            // Two boxes are clear of each other once their centres are further apart on one axis
            // than half their summed sizes: widths 2 and 1 need more than 1.5.
            const bool apart =
                std::abs(c.x - o.x) > (box.x + ob.x) / 2 || std::abs(c.y - o.y) > (box.y + ob.y) / 2;
            EXPECT_TRUE(apart) << other;
        }
        // Clear boxes alone do not prove that a touch arrives, so the corner is also tapped at
        // this shape.
        m.tap("grownups");
        EXPECT_NE(GrownUpsGate::find_in(m.world), nullptr) << "reached at " << size.x << "x" << size.y;
    }
}
