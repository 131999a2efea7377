// What the world says of the time ahead, checked against the real scenes: whenever a frame that
// changed nothing, after a step that only let time pass, says the world stays as it is for a
// while (World::quiet_for, which a window sleeps through), every frame of that while draws
// exactly what it drew, until input comes.
#include "game/autoplay/autoplayer.hpp"
#include "game/shared/grownups.hpp"
#include "tests/support/fixture.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using game::GrownUpsGate;
using testing_support::Fixture;

namespace {

bool same_items(const engine::DrawList& a, const engine::DrawList& b) {
    if (a.camera != b.camera || a.items.size() != b.items.size()) return false;
    for (std::size_t i = 0; i < a.items.size(); ++i) {
        const engine::DrawItem &x = a.items[i], &y = b.items[i];
        if (x.kind != y.kind || x.label != y.label || x.position != y.position || x.rotation != y.rotation ||
            x.size != y.size || x.pivot != y.pivot || x.uv_offset != y.uv_offset || x.tint != y.tint ||
            x.order != y.order || !x.image != !y.image || (x.image && *x.image != *y.image))
            return false;
    }
    return true;
}

// Checks every frame of the fixture's loop against what the frames before it said.
struct Watch {
    explicit Watch(Fixture& fixture) : f(fixture) {
        f.world.set_input_listener([this](const engine::InputEvent&) { input = true; });
        f.loop.after_step = [this] { return frame(), true; };
    }
    bool frame() {
        const engine::DrawList& now = f.loop.drawn();
        if (claim_until && !input && f.world.run_time() < *claim_until - 1e-6) {
            ++checked;
            if (!same_items(now, claimed) && broken.empty())
                broken = f.scene() + " at " + std::to_string(f.world.run_time()) + " s";
        } else {
            claim_until.reset();
        }
        input = false;
        quiet = f.world.stirred() || !same_items(now, last) ? 0 : f.world.quiet_for();
        if (quiet > testing_support::kStep && !claim_until) {
            claimed = now;
            claim_until = f.world.run_time() + quiet;
        }
        last = now;
        return true;
    }

    Fixture& f;
    bool input = false;
    engine::DrawList last, claimed;
    std::optional<double> claim_until; // run time up to which the claimed frame must hold
    double quiet = 0;                  // what the last frame said
    long checked = 0;
    std::string broken; // where a frame changed that was said to stay
};

} // namespace

// The child leaves each ad card up a few seconds before it closes it, the stage standing still
// behind it; the rest of the run moves all the while (the menu's clouds drift, a scene's cars
// and birds cross).
TEST(Still, WhatSaysItStaysAsItIsDoesUntilInputComes) {
    Fixture f;
    f.load_scene("menu.json");
    Watch watch(f);
    game::AutoPlayer child(f.world, [&](const engine::InputEvent& e) { f.platform.push(e); });
    constexpr long kCardFrames = 3 * 60;
    long card_frames = 0, cards = 0, menu_quiet = 0;
    for (long frame = 0; frame < 60L * 60 * 20 && !child.finished(); ++frame) {
        if (!f.world.modal())
            card_frames = 0;
        else if (card_frames++ == 0)
            ++cards;
        if (card_frames == 0 || card_frames > kCardFrames) child.tick();
        f.step();
        if (watch.quiet > 0 && f.scene() == "menu.json") ++menu_quiet;
    }
    EXPECT_TRUE(child.finished()) << "stuck in " << f.scene();
    EXPECT_EQ(watch.broken, "") << "a frame said to stay as it was changed";
    EXPECT_GE(cards, 3) << "scene 1's card, the video card at the checkout and the finale's";
    EXPECT_GT(watch.checked, cards * (kCardFrames - 10)) << "the cards' seconds were checked";
    EXPECT_EQ(menu_quiet, 0);
}

// The grown-ups' gate over the menu: waiting for its ring it says so for good; resting after a
// wrong dot, for as long as the rest, after which the ring comes back.
TEST(Still, TheGrownUpsGateRestsForAsLongAsItsRest) {
    Fixture f;
    f.load_scene("menu.json");
    f.run_for(3.5);
    Watch watch(f);
    f.tap("grownups");
    f.run_for(1);
    EXPECT_EQ(watch.quiet, engine::Component::kForever) << "the gate waits for its ring";
    f.press("gate_hold");
    f.run_for(GrownUpsGate::kHoldSeconds + 0.1);
    f.release();
    auto* gate = GrownUpsGate::find_in(f.world);
    ASSERT_TRUE(f.run_until([&] { return gate->stage() == GrownUpsGate::Stage::Repeating; }, 4));
    f.tap("gate_dot" + std::to_string((gate->sequence()[0] + 1) % GrownUpsGate::kDots + 1));
    ASSERT_EQ(gate->stage(), GrownUpsGate::Stage::Resting);
    f.step();
    EXPECT_NEAR(watch.quiet, game::GateRules::kRestSeconds, 0.1) << "the rest, and then the ring again";
    f.run_for(game::GateRules::kRestSeconds + 1);
    EXPECT_EQ(gate->stage(), GrownUpsGate::Stage::Holding);
    EXPECT_GT(watch.checked, 4 * 60);
    EXPECT_EQ(watch.broken, "");
}
