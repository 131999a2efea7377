// Placing by tapping, on the real layout of scene 1: a tapped piece flies to its place and what
// follows is what follows a drop there; dragging still works; with the switch off a tap does
// nothing, as the game always was.
#include "engine/sprite.hpp"
#include "game/interaction/piece.hpp"
#include "game/shared/game_manager.hpp"
#include "game/shared/settings.hpp"
#include "tests/support/fixture.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

using testing_support::Fixture;

namespace {

// A world standing in scene 1 with "m1" and "m2" both ready to be picked up. The choice is set
// before the scene loads, so the layout comes up with tapping already on or off.
struct Scene1 : Fixture {
    explicit Scene1(bool tapping) {
        game::Choices c;
        c.tap_to_place = tapping;
        game::Settings::Instance().set(c, world);
        load_scene("scene1a.json");
        run_until([&] { return world.find("t1") && world.time() > 2.7; }, 4);
        tap("t1");
        EXPECT_TRUE(run_until([&] { return draggable("m1") && draggable("m2"); }, 3));
    }
    // The place of a piece is found by name, the piece's own name with "a" added: "m1" is dragged
    // to "m1a".
    void drop(const std::string& piece) {
        press(piece);
        drag_to(piece + "a", 0.4);
        release();
    }
    // Taps the piece and waits out its flight.
    void tap_home(const std::string& piece) {
        tap(piece);
        // The extra tenth of a second lets the arrival itself be handled before the caller looks.
        run_for(game::kCarrySeconds + 0.1);
    }
    // The by-name calls and the sounds from trace line `from` on, without their times.
    std::vector<std::string> calls_and_sounds(std::size_t from) const {
        // Cuts the time field up to and including its comma, so `"t":3.2,"ev":"call"` becomes
        // `"ev":"call"`. A flight and a drag last differently, and the times would make equal
        // stories compare unequal.
        static const std::regex kTime(R"("t":[^,]*,)");
        std::vector<std::string> out;
        const auto& lines = world.trace().lines();
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i].find("\"ev\":\"call\"") != std::string::npos ||
                lines[i].find("\"ev\":\"sound\"") != std::string::npos)
                out.push_back(std::regex_replace(lines[i], kTime, ""));
        return out;
    }
    std::size_t mark() const { return world.trace().lines().size(); }
};

} // namespace

TEST(TapToPlace, ATappedPieceFliesToItsPlaceAndTheSceneGoesOnAsAfterADrop) {
    Scene1 dragged(false), tapped(true);
    // Taken after the set-up, so only what follows the first move is compared.
    const std::size_t d0 = dragged.mark(), t0 = tapped.mark();

    const engine::Vec3 rest = tapped.pos("m1");
    tapped.tap("m1");
    tapped.run_for(game::kCarrySeconds / 2);
    const engine::Vec3 mid = tapped.pos("m1"), place = tapped.pos("m1a");
    EXPECT_TRUE(tapped.draggable("m1")) << "still on its way";
    // With a rest height of 0 and a place at height 2, the straight line is at 1 halfway, so the
    // piece must be above 1.05.
    EXPECT_GT(mid.y, rest.y + (place.y - rest.y) * 0.5f + 0.05f) << "an arc, above the straight line";
    tapped.run_for(game::kCarrySeconds / 2 + 0.05);
    EXPECT_FALSE(tapped.draggable("m1")) << "placed on arrival";
    EXPECT_EQ(tapped.obj("m1a").require<engine::Sprite>().color.a, 1);
    EXPECT_EQ(game::GameManager::Instance().s1b, 1);

    tapped.tap_home("m2");
    ASSERT_TRUE(tapped.run_until([&] { return tapped.draggable("bill"); }, 3));
    tapped.tap_home("bill");
    // Both runs stop at the same call, so that their lists end at the same point of the story.
    ASSERT_TRUE(tapped.run_until([&] { return tapped.traced("\"method\":\"step6\"") > 0; }, 8));

    // Both worlds share the one GameManager, and the counts left by the tapped run would otherwise
    // carry over into the dragged one.
    game::GameManager::Instance().clear();
    dragged.drop("m1");
    dragged.drop("m2");
    ASSERT_TRUE(dragged.run_until([&] { return dragged.draggable("bill"); }, 3));
    dragged.drop("bill");
    ASSERT_TRUE(dragged.run_until([&] { return dragged.traced("\"method\":\"step6\"") > 0; }, 8));

    EXPECT_EQ(tapped.calls_and_sounds(t0), dragged.calls_and_sounds(d0));
}

TEST(TapToPlace, DraggingStillWorksAndALongDragLetGoAwayGoesBack) {
    Scene1 s(true);
    const engine::Vec3 rest = s.pos("m2");
    s.press("m2");
    s.drag_to(rest + engine::Vec3{1.5f, 1.2f, 0}, 0.3);
    s.release();
    // Long enough for a whole flight, so a release wrongly taken for a tap would have placed the
    // piece by now.
    s.run_for(game::kCarrySeconds + 0.1);
    EXPECT_TRUE(s.draggable("m2")) << "a drag let go away from the place is not a tap";
    EXPECT_FLOAT_EQ(s.pos("m2").x, rest.x);
    EXPECT_FLOAT_EQ(s.pos("m2").y, rest.y);

    s.drop("m1");
    EXPECT_FALSE(s.draggable("m1")) << "dropped on its place as ever";
}

TEST(TapToPlace, SwitchedOffATapLeavesThePieceAtRest) {
    Scene1 s(false);
    const engine::Vec3 rest = s.pos("m1");
    s.tap("m1");
    s.run_for(game::kCarrySeconds + 0.1);
    EXPECT_TRUE(s.draggable("m1"));
    EXPECT_FLOAT_EQ(s.pos("m1").x, rest.x);
    EXPECT_FLOAT_EQ(s.pos("m1").y, rest.y);
    EXPECT_EQ(s.obj("m1a").require<engine::Sprite>().color.a, 0);
}

TEST(TapToPlace, APressOnAPieceInFlightDoesNotTurnItBack) {
    Scene1 s(true);
    s.tap("m1");
    s.run_for(0.1);
    s.tap("m1");
    // Counted from the first tap this outlasts one flight, and the count of 1 below shows that the
    // second tap did not place the piece twice.
    s.run_for(game::kCarrySeconds);
    EXPECT_FALSE(s.draggable("m1"));
    EXPECT_EQ(game::GameManager::Instance().s1b, 1);
}
