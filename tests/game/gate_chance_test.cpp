// A small sample of what bench/gate measures at length: two-minute sessions of a toddler's random
// play on the real menu (taps, holds, slides, several fingers, touches that go for what answers)
// bring the grown-ups' gate up, fill its ring now and then, and never open the panel.
#include "game/autoplay/toddler.hpp"
#include "game/shared/grownups.hpp"
#include "tests/support/fixture.hpp"

#include <gtest/gtest.h>

using testing_support::Fixture;

namespace {
game::ChanceCounts session(unsigned seed, bool gate_up) {
    Fixture f;
    f.world.seed(seed);
    f.load_scene("menu.json");
    f.run_for(3.5); // the intro is in
    if (gate_up) game::GrownUpsGate::ask(f.world, [&f] { game::GrownUpsPanel::open(f.world); });
    game::Toddler toddler(seed ^ 0x5eed, [&](const engine::InputEvent& e) { f.platform.push(e); });
    return game::play_chance(f.world, toddler, 120, [&] {
        f.step();
        // Play would take the child into the story: it stays before the menu.
        if (f.world.scene_index() != f.index_of("menu.json")) f.load_scene("menu.json");
    });
}
} // namespace

TEST(GateChance, ASampleOfToddlerSessionsNeverOpensThePanel) {
    game::ChanceCounts menu, up;
    for (unsigned seed = 1; seed <= 12; ++seed) menu += session(seed, false);
    for (unsigned seed = 1; seed <= 24; ++seed) up += session(seed * 7919, true);
    EXPECT_GT(menu.gate_opened, 0) << "the child found the corner";
    EXPECT_GT(up.ring_filled, 0) << "and filled the ring now and then";
    EXPECT_EQ(menu.panel_opened + up.panel_opened, 0);
    EXPECT_EQ(menu.switches + up.switches, 0);
}
