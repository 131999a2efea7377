// The hint hand on scene 1's real layout: when it shows, how long it waits when shown again, what
// puts it away (a finger or a key), and what starts its waits again from the first.
#include "engine/sprite.hpp"
#include "game/shared/hint_hand.hpp"
#include "game/shared/settings.hpp"
#include "tests/support/fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::InputEvent;
using game::HintHand;
using testing_support::Fixture;

namespace {

struct Stuck : Fixture {
    Stuck() {
        HintHand::add_to(world);
        load_scene("scene1a.json"); // with no ads set up: nothing covers it
    }
    // The times of the hint lines for the object, in order.
    std::vector<double> hints(const std::string& object) {
        std::vector<double> out;
        const std::string needle = "\"ev\":\"hint\",\"object\":\"" + object + "\"";
        for (const std::string& l : world.trace().lines())
            if (l.find(needle) != std::string::npos) out.push_back(std::stod(l.substr(5)));
        return out;
    }
    float hand_alpha() { return obj("hint_hand").require<engine::Sprite>().color.a; }
    void thumb_lands() { // on nothing, at the corner
        touch(InputEvent::Kind::PointerDown, {-5.1f, -2.8f, 0}, 7);
        step();
        touch(InputEvent::Kind::PointerUp, {-5.1f, -2.8f, 0}, 7);
        step();
    }
};

constexpr double kFrames = testing_support::kStep * 2.5; // the frames a showing and a wait are rounded to

} // namespace

TEST(HintHand, ShowsAfterEightSecondsThenWaitsTwiceAsLongForTheSameStepAndEightAgainAfterProgress) {
    Stuck s;
    ASSERT_TRUE(s.run_until([&] { return game::next_move(s.world).has_value(); }, 5));
    const double live = s.time();
    const double show = HintHand::showing_seconds(game::Move::Kind::Press);
    s.run_for(8 + show + 16 + show + 32 + show + 1);
    const std::vector<double> t1 = s.hints("t1");
    ASSERT_EQ(t1.size(), 3u);
    EXPECT_NEAR(t1[0] - live, 8, kFrames);
    EXPECT_NEAR(t1[1] - t1[0], show + 16, kFrames);
    EXPECT_NEAR(t1[2] - t1[1], show + 32, kFrames);
    EXPECT_EQ(s.hand_alpha(), 0) << "the third showing is over";

    // A touch anywhere restarts the wait where it was, and no longer.
    s.run_for(20);
    s.thumb_lands();
    const double touched = s.time();
    s.run_for(33);
    ASSERT_EQ(s.hints("t1").size(), 4u);
    EXPECT_NEAR(s.hints("t1")[3] - touched, 32, kFrames);

    // Progress: the list opens and its pieces start again from eight seconds.
    s.run_for(show);
    s.tap("t1");
    ASSERT_TRUE(s.run_until([&] { return s.draggable("m1"); }, 3));
    const double pieces = s.time();
    s.run_for(9);
    const std::vector<double> m1 = s.hints("m1");
    ASSERT_EQ(m1.size(), 1u);
    EXPECT_NEAR(m1[0] - pieces, 8, 0.1);
    EXPECT_EQ(s.traced("\"ev\":\"hint\",\"object\":\"m1\",\"to\":\"m1a\""), 1);
}

TEST(HintHand, TheFirstTouchAnywherePutsItAwayAndTheSwitchKeepsItAway) {
    Stuck s;
    ASSERT_TRUE(s.run_until([&] { return !s.hints("t1").empty(); }, 15));
    s.run_for(0.5);
    EXPECT_GT(s.hand_alpha(), 0.5f) << "showing";
    s.touch(InputEvent::Kind::PointerDown, {-5.1f, -2.8f, 0}, 7);
    s.step();
    EXPECT_EQ(s.hand_alpha(), 0) << "gone in the frame the thumb landed";

    // A key is a touch too, for a child who plays by keys.
    Stuck keys;
    ASSERT_TRUE(keys.run_until([&] { return !keys.hints("t1").empty(); }, 15));
    keys.run_for(0.5);
    EXPECT_GT(keys.hand_alpha(), 0.5f) << "showing";
    keys.platform.push({InputEvent::Kind::KeyDown, {}, -1, engine::Key::Tab});
    keys.step();
    EXPECT_EQ(keys.hand_alpha(), 0) << "gone in the frame the key went down";

    Stuck off;
    game::Choices c;
    c.hint_hand = false;
    game::Settings::Instance().set(c, off.world);
    off.run_for(60);
    EXPECT_EQ(off.traced("\"ev\":\"hint\""), 0);
    game::Settings::Instance().forget();
}
