// The drag-and-drop mechanics of both kinds on a small hand-built stage.
#include "engine/audio_source.hpp"
#include "engine/camera.hpp"
#include "engine/collider.hpp"
#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "engine/world.hpp"
#include "game/interaction/drag.hpp"
#include "game/interaction/outline_piece.hpp"
#include "game/interaction/shared_target_piece.hpp"
#include "platform/headless/headless.hpp"

#include <gtest/gtest.h>

using namespace engine;
using game::Piece;

namespace {

constexpr float kDt = 1.f / 60;

// Matched pieces of this kind end up as children of "draw". The counter is static so a test can
// read it once the component is gone, which also means it carries over between tests and must be
// zeroed before use.
struct TestOutline : game::OutlinePiece {
    static constexpr std::string_view type_name = "TestOutline";
    TestOutline() : OutlinePiece({"ctl", true, "draw", 0}) {}
    static inline int matches = 0; // outlives the piece, which is gone after its match

  protected:
    void matched(Object&) override { ++matches; }
};

struct TestShared : game::SharedTargetPiece {
    static constexpr std::string_view type_name = "TestShared";
    TestShared() : SharedTargetPiece({"ctl", "ff3"}) {}
};

// `world` is built on `platform`, so `platform` has to be declared first: it is then constructed
// before the world and destroyed after it.
struct PieceStage : ::testing::Test {
    headless::Platform platform;
    World world{platform};

    // The piece m1 rests at (-2, 0, 3) with order 7, values unlike the defaults so that a test can
    // tell a true restore from a reset. Its goal is (2, 1), where both "sami" and "m1a" stand. The
    // collider reaches 0.6 from the centre each way, so presses up to 0.5 off centre still take
    // hold.
    PieceStage() {
        world.create("camera").add<Camera>();
        Object& star = world.create("star");
        star.add<ParticleSystem>();
        world.create("task").add<AudioSource>().clip = "chime.wav";
        world.create("draw").transform().set_position({3, -1, 0});
        world.create("ff3").transform().set_position({-3, -1, 0});
        sprite("i1", {0, 0, 0}).color = game::kHidden;
        sprite("sami", {2, 1, 0});
        sprite("m1a", {2, 1, 0}).color = game::kHidden;
        Object& m1 = world.create("m1");
        m1.transform().set_position({-2, 0, 3});
        m1.add<Sprite>().order = 7;
        m1.add<BoxCollider>().size = {1.2f, 1.2f};
    }
    Sprite& sprite(const std::string& name, Vec3 at) {
        Object& o = world.create(name);
        o.transform().set_position(at);
        return o.add<Sprite>();
    }
    Object& m1() { return *world.find("m1"); }
    Sprite& spr(const std::string& name) { return world.find(name)->require<Sprite>(); }
    void step() {
        platform.recording_audio().advance(kDt);
        world.step(kDt);
    }
    // Takes a world position and turns it into the screen position the platform reports. Each
    // event gets a frame of its own, so a press has been handled before the move that follows it.
    void pointer(InputEvent::Kind kind, Vec3 at) {
        platform.push({kind, world.world_to_screen(at), -1});
        step();
    }
    void press(Vec3 at) { pointer(InputEvent::Kind::PointerDown, at); }
    void move(Vec3 at) { pointer(InputEvent::Kind::PointerMove, at); }
    // Lifts the finger where it last was, by taking the current screen position to the world and
    // back, so a release adds no movement.
    void release() { pointer(InputEvent::Kind::PointerUp, world.screen_to_world(world.pointer_screen())); }
    // The extra step gives the new component a frame in the world before any input reaches it.
    template <class T> T& make_piece() {
        T& p = m1().add<T>();
        step();
        return p;
    }
};

} // namespace

// Calls the match check directly, without a drag. A gap of 0.4 on a single axis is enough to
// refuse, while 0.39 on both is accepted.
TEST_F(PieceStage, MatchNeedsStrictlyLessThanTheToleranceOnBothAxes) {
    struct Case {
        Vec3 drop_offset;
        bool matches;
    } cases[] = {
        {{0.4f, 0, 0}, false},  {{0, 0.4f, 0}, false},     {{-0.4f, 0, 0}, false},
        {{0, -0.4f, 0}, false}, {{0.39f, 0.39f, 0}, true}, {{-0.39f, -0.39f, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.drop_offset.x << ", " << c.drop_offset.y);
        auto& p = make_piece<TestShared>();
        m1().transform().set_position(Vec3{2, 1, 0} + c.drop_offset);
        p.place_sprites("m1", "sami");
        EXPECT_EQ(p.removed(), c.matches);
        // A match removes the piece by itself, so only a refused one is removed here. Clearing the
        // parent undoes the move into the holder, and the step finishes the frame, so the next
        // case starts with a free m1 and a single piece.
        if (!c.matches) world.remove(p);
        m1().transform().set_parent(nullptr);
        step();
    }
}

TEST_F(PieceStage, OutlinePieceSnapsDuringTheDragAndIgnoresTheRelease) {
    make_piece<TestOutline>();
    TestOutline::matches = 0;
    // An endless pulse, started so that the end of the test can show the scale no longer changing
    // after the match.
    world.tweens().start(m1(), TweenKind::Scale, {.x = 1.1f, .y = 1.1f},
                         {.time = 0.5f, .loop = Loop::PingPong});
    press({-2, 0, 0});
    EXPECT_EQ(spr("m1").order, game::kHeldOrder);
    EXPECT_EQ(spr("m1a").color, game::kFaint);
    move({0, 0.5f, 0});
    EXPECT_NE(m1().get<TestOutline>(), nullptr);
    // The press was at the piece's centre, so the piece sits exactly under the finger: 0.1 from
    // the goal on both axes, inside the tolerance. The move before it left a gap of 2 on x and did
    // not match.
    move({2.1f, 0.9f, 0});
    EXPECT_EQ(m1().get<TestOutline>(), nullptr) << "matched while still held";
    EXPECT_EQ(TestOutline::matches, 1);
    EXPECT_EQ(spr("m1").color, game::kHidden);
    EXPECT_EQ(spr("m1a").color, game::kShown);
    EXPECT_EQ(spr("m1").order, 0);
    EXPECT_EQ(m1().transform().parent(), &world.find("draw")->transform());
    EXPECT_EQ(world.find("star")->transform().position(), (Vec3{2, 1, 0}));
    EXPECT_TRUE(world.find("star")->require<ParticleSystem>().is_playing());
    EXPECT_EQ(platform.recording_audio().played.size(), 1u);

    // The component is already gone, so this release must find nothing that would send m1 back to
    // its rest place or change its order.
    const Vec3 dropped = m1().transform().position();
    release();
    step();
    EXPECT_EQ(m1().get<TestOutline>(), nullptr);
    EXPECT_NEAR(m1().transform().position().x, dropped.x, 1e-5) << "no return after a match";
    EXPECT_EQ(spr("m1").order, 0);
    EXPECT_EQ(spr("m1a").color, game::kShown);
    const Vec3 scale = m1().transform().local_scale();
    step();
    EXPECT_EQ(m1().transform().local_scale(), scale) << "its pulse stays paused";
}

TEST_F(PieceStage, ReleaseWithoutAMatchGoesBackToRest) {
    make_piece<TestOutline>();
    // Ten seconds is far longer than the test, so the rotation cannot have finished by the time
    // the angle is compared.
    world.tweens().start(m1(), TweenKind::Rotate, {.z = 90}, {.time = 10});
    press({-1.8f, 0.1f, 0});
    // Held 0.2 right of and 0.1 above its centre, the piece goes to (-0.2, 1.9), which is 2.2
    // short of the goal on x, so the release counts as a miss.
    move({0, 2, 0});
    EXPECT_EQ(m1().transform().position().z, 0) << "z is 0 while held";
    release();
    EXPECT_EQ(m1().transform().position(), (Vec3{-2, 0, 3})) << "all three coordinates come back";
    EXPECT_EQ(spr("m1").order, 7);
    EXPECT_EQ(spr("m1a").color, game::kHidden);
    const float angle = m1().transform().euler().z;
    step();
    EXPECT_GT(m1().transform().euler().z, angle) << "its tweens run again";
}

// Both halves press 0.3 right of and 0.2 above the centre, then bring the finger to the origin.
// The outline kind keeps that offset and lands at (-0.3, -0.2); the shared kind drops it and lands
// at (0, 0).
TEST_F(PieceStage, OutlineKindKeepsTheGripSharedTargetKindCentresOnTheFinger) {
    make_piece<TestOutline>();
    press({-1.7f, 0.2f, 0});
    move({0, 0, 0});
    EXPECT_NEAR(m1().transform().position().x, -0.3f, 1e-4);
    EXPECT_NEAR(m1().transform().position().y, -0.2f, 1e-4);
    release();
    // The release has put m1 back at rest, so the same press will hit it again. The first piece
    // must go before the second is added, or both would answer the same finger.
    world.remove(*m1().get<TestOutline>());
    step();

    make_piece<TestShared>();
    press({-1.7f, 0.2f, 0});
    EXPECT_EQ(spr("i1").color, game::kShown);
    move({0, 0, 0});
    EXPECT_NEAR(m1().transform().position().x, 0, 1e-4);
    EXPECT_NEAR(m1().transform().position().y, 0, 1e-4);
    release();
    EXPECT_EQ(spr("i1").color, game::kHidden);
}

TEST_F(PieceStage, SharedTargetMatchShowsThePieceAndGoesIntoTheHolder) {
    make_piece<TestShared>();
    // Half transparent beforehand, so that finding it fully shown proves the match set the colour.
    spr("m1").color = {1, 1, 1, 0.5f};
    press({-2, 0, 0});
    move({2, 1, 0});
    EXPECT_EQ(spr("m1").color, game::kShown);
    EXPECT_EQ(spr("i1").color, game::kHidden);
    EXPECT_EQ(m1().transform().parent(), &world.find("ff3")->transform());
    // Unlike the outline kind, which leaves a matched piece at order 0, this one gives back the
    // order it had before the press.
    EXPECT_EQ(spr("m1").order, 7);
}

// Each hook records the state it finds, which gives away its timing: the held order 250 is already
// set when the down hook runs, and the resting 7 is already back when the up hook runs.
TEST_F(PieceStage, HooksRunAfterTheReactionsOwnWork) {
    auto& p = make_piece<TestOutline>();
    std::vector<std::string> seen;
    p.ActionDownEvent.subscribe([&] { seen.push_back("down order " + std::to_string(spr("m1").order)); });
    p.ActionMoveEvent.subscribe(
        [&] { seen.push_back("move x " + std::to_string(int(m1().transform().position().x))); });
    const auto id =
        p.ActionUpEvent.subscribe([&] { seen.push_back("up order " + std::to_string(spr("m1").order)); });
    press({-2, 0, 0});
    move({0, -2, 0});
    release();
    EXPECT_EQ(seen.front(), "down order 250");
    // Searched for anywhere in the list, so the test does not depend on how many times the move
    // hook fires.
    EXPECT_NE(std::find(seen.begin(), seen.end(), "move x 0"), seen.end());
    EXPECT_EQ(seen.back(), "up order 7");
    p.ActionUpEvent.unsubscribe(id);
    EXPECT_TRUE(p.ActionUpEvent.empty());
}

// Plain dragging keeps the grip too: pressed 0.5 right of centre and moved to (1, 2), m1 ends at
// (0.5, 2). Nothing is restored on release, so z stays at 0 instead of returning to 3.
TEST_F(PieceStage, PlainDragFollowsAndStaysWhereItIsLeft) {
    m1().add<game::Drag>();
    step();
    press({-1.5f, 0, 0});
    move({1, 2, 0});
    release();
    EXPECT_NEAR(m1().transform().position().x, 0.5f, 1e-4);
    EXPECT_NEAR(m1().transform().position().y, 2, 1e-4);
    EXPECT_EQ(m1().transform().position().z, 0);
}
