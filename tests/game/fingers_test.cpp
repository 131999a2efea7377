// A child's hands on scene 1's real layout: a second finger plays while a thumb rests, a cancelled
// touch sends the piece back, and a press just beside the target still counts.
#include "engine/sprite.hpp"
#include "game/shared/game_manager.hpp"
#include "game/shared/settings.hpp"
#include "tests/support/fixture.hpp"

#include <gtest/gtest.h>

using engine::InputEvent;
using testing_support::Fixture;

namespace {

struct Scene1 : Fixture {
    Scene1() { load_scene("scene1a.json"); }
    void open_list() {
        ASSERT_TRUE(run_until([&] { return obj("t1").require<engine::Sprite>().color.a == 1; }, 4));
        tap("t1");
        ASSERT_TRUE(run_until([&] { return draggable("m1") && draggable("m2"); }, 3));
    }
    // Finger 2 drags the piece over `frames` frames to `share` of the way to its outline.
    void drag(const std::string& piece, float share, int frames) {
        const engine::Vec3 from = pos(piece), to = pos(piece + "a");
        touch(InputEvent::Kind::PointerDown, from, 2);
        step();
        for (int i = 1; i <= frames; ++i) {
            touch(InputEvent::Kind::PointerMove,
                  from + (to - from) * (share * static_cast<float>(i) / frames), 2);
            step();
        }
    }
    const engine::Vec3 corner{-5.1f, -2.8f, 0}; // near the view's lower left corner
    int s1b() const { return game::GameManager::Instance().s1b; }
};

} // namespace

TEST(Fingers, WithAThumbRestingASecondFingerTapsTheTargetAndDragsAPieceHome) {
    Scene1 s;
    s.touch(InputEvent::Kind::PointerDown, s.corner, 1);
    s.step();
    s.open_list(); // the fixture's own taps are the mouse's: a third finger
    s.drag("m1", 1, 20);
    s.touch(InputEvent::Kind::PointerUp, s.pos("m1a"), 2);
    s.step();
    EXPECT_EQ(s.s1b(), 1) << "the apple matched";
    EXPECT_EQ(s.world.fingers_down(), 1u) << "the thumb rests on";
}

TEST(Fingers, ACancelledTouchSendsTheHeldPieceBackAndNeverCarriesIt) {
    for (const bool tapping : {false, true}) {
        SCOPED_TRACE(tapping ? "placing by tapping" : "dragging");
        Scene1 s;
        game::Choices c;
        c.tap_to_place = tapping;
        game::Settings::Instance().set(c, s.world);
        s.open_list();
        const engine::Vec3 rest = s.pos("m1");
        s.drag("m1", tapping ? 0 : 0.5f, 10);
        s.touch(InputEvent::Kind::PointerCancel, s.pos("m1"), 2);
        s.step();
        s.run_for(1); // a carry would have landed by now
        EXPECT_EQ(s.pos("m1"), rest);
        EXPECT_EQ(s.obj("m1a").require<engine::Sprite>().color.a, 0) << "the outline is hidden again";
        EXPECT_EQ(s.s1b(), 0);
        EXPECT_TRUE(s.draggable("m1")) << "and it can be taken again";
        game::Settings::Instance().forget();
    }
}

TEST(Fingers, APressJustBesideTheLiveTargetOpensTheListButNotBeforeItIsLive) {
    Scene1 s;
    // t1's box is 1.3 wide at (3.7, 0.45): its top edge is at y = 1.1.
    const engine::Vec3 beside{3.7f, 1.1f + 0.3f, 0};
    s.run_for(1); // still walking in: the target is not live yet
    s.press_at(beside);
    s.release();
    EXPECT_EQ(s.traced("\"method\":\"t1p\""), 0);
    ASSERT_TRUE(s.run_until([&] { return s.obj("t1").require<engine::Sprite>().color.a == 1; }, 4));
    s.press_at(beside);
    s.release();
    EXPECT_EQ(s.traced("\"method\":\"t1p\""), 1);
}
