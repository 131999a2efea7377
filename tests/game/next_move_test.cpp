// The next move read off the real layouts: what is live and what it wants, as the menu and
// scene 1 make things live, under an ad card and with the quit dialog up.
#include "game/interaction/next_move.hpp"
#include "tests/support/fixture.hpp"

#include <gtest/gtest.h>

#include <string>

using testing_support::Fixture;

namespace {

// "press NAME" or "carry NAME to PLACE", with "(aside)" for moves not for play; "none".
std::string said(const std::optional<game::Move>& m) {
    if (!m) return "none";
    std::string s = m->kind == game::Move::Kind::Press
                        ? "press " + m->object->name()
                        : "carry " + m->object->name() + " to " + m->place->name();
    return m->for_play ? s : s + " (aside)";
}

std::string all(const engine::World& w) {
    std::string out;
    for (const game::Move& m : game::live_moves(w)) out += (out.empty() ? "" : ", ") + said(m);
    return out;
}

} // namespace

TEST(NextMove, FollowsTheMenuAnAdCardAndSceneOne) {
    Fixture f;
    f.load_scene("menu.json");
    f.run_for(4); // the intro has brought Play and Rate in
    EXPECT_EQ(said(game::next_move(f.world)), "press play");
    EXPECT_EQ(all(f.world),
              "press play, press rate (aside), press PrivacyPolicies (aside), press grownups (aside)");

    f.world.load_scene(
        f.index_of("scene1a.json")); // with the ads set up, the interstitial covers the scene at once
    f.run_for(0.1);
    ASSERT_NE(f.world.modal(), nullptr);
    EXPECT_EQ(said(game::next_move(f.world)), "press ad_close") << all(f.world);
    f.tap("ad_close");

    EXPECT_EQ(said(game::next_move(f.world)), "none") << "the boy is still walking in";
    ASSERT_TRUE(f.run_until([&] { return game::next_move(f.world).has_value(); }, 4));
    EXPECT_EQ(said(game::next_move(f.world)), "press t1");
    f.tap("t1");
    ASSERT_TRUE(f.run_until([&] { return f.draggable("m2"); }, 3));
    EXPECT_EQ(all(f.world), "carry m1 to m1a, carry m2 to m2a");
}

TEST(NextMove, TheQuitDialogIsAnsweredNoAndItsYesIsLeftAlone) {
    Fixture f;
    f.load_scene("menu.json");
    f.run_for(4);
    f.back_key();
    if (f.world.modal()) f.tap("ad_close"); // the Back key's video ad
    f.run_for(2);                           // the dialog slides in
    EXPECT_EQ(said(game::next_move(f.world)), "press no");
    EXPECT_NE(all(f.world).find("press yes (aside)"), std::string::npos) << all(f.world);
}
