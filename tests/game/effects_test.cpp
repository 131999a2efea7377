// The effect behaviours on small hand-built stages, stepped at 1/60 s as the game runs.
#include "engine/camera.hpp"
#include "engine/collider.hpp"
#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "engine/types.hpp"
#include "engine/world.hpp"
#include "game/effects/arrow_effects.hpp"
#include "game/effects/register_effects.hpp"
#include "game/effects/rotation_effects.hpp"
#include "game/effects/scrollers.hpp"
#include "game/effects/slide_effect.hpp"
#include "game/effects/time_handler.hpp"
#include "game/effects/timed_effects.hpp"
#include "platform/headless/headless.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

using namespace engine;

namespace {

// One frame of the stage. The helpers below turn seconds into frames by multiplying by 60, so the
// two have to change together.
constexpr float kDt = 1.f / 60;
constexpr Color kOn{1, 1, 1, 1};
constexpr Color kOff{1, 1, 1, 0};
// Differs from both kOn and kOff, so a sprite that still wears its own tint can be told from one
// an effect has switched either way.
constexpr Color kTint{1, 0.2f, 0.3f, 0.5f};

// Brings an angle into one turn from 0. fmod keeps the sign of its argument, so a negative
// remainder gets a full turn added: -14640 leaves -240, which becomes 120.
float plain_angle(float a) {
    a = std::fmod(a, 360.f);
    return a < 0 ? a + 360 : a;
}

// Base of the tests here that need a stage. The world is built from the platform, so platform has
// to stay declared above it: members are constructed in order of declaration and destroyed in
// reverse.
struct EffectStage : ::testing::Test {
    headless::Platform platform;
    World world{platform};

    EffectStage() { world.create("camera").add<Camera>(); }

    Object& make(const std::string& name, Vec3 at = {}) {
        Object& o = world.create(name);
        o.transform().set_position(at);
        return o;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.step(kDt);
    }
    // Rounds to whole frames, so sums such as 10 - kDt come out as exactly 599 steps despite
    // floating-point error.
    void run_for(double seconds) { step(static_cast<int>(std::lround(seconds * 60))); }
    // Takes a point of the stage, not of the screen. The event is only queued here; a test has to
    // step before it looks for the result.
    void pointer(InputEvent::Kind kind, Vec3 at) { platform.push({kind, world.world_to_screen(at), -1}); }

    // The times at which the sprite's colour changed, and the colours it changed to.
    struct Change {
        double t;
        Color c;
    };
    // Steps the world itself and compares the colour once a frame. The colour at the call is the
    // baseline and is not reported, and the time noted is the world time after the frame that made
    // the change.
    std::vector<Change> watch(const Sprite& s, double seconds) {
        std::vector<Change> changes;
        Color last = s.color;
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) {
            step();
            if (!(s.color == last)) changes.push_back({world.time(), last = s.color});
        }
        return changes;
    }
};

// --- arrows ------------------------------------------------------------------------------

struct ArrowCase {
    const char* label;
    // Adds the effect under test. A function is needed because the component's type differs from
    // case to case while the checks are shared.
    std::function<void(Object&)> add;
    Vec3 position, scale;
    float leg; // seconds from start to the far end
    Vec3 far;  // the far end: a position, or a scale when `scales`
    float mid; // eased progress half-way through a leg
    // Chooses what is measured and compared with `far`: the local scale when true, the position
    // when false.
    bool scales;
};

TEST_F(EffectStage, ArrowsSwingToTheirTargetAndBackForEver) {
    // ArrowEffect shrinks x at a steady 0.1 a second, so 1 to 0.98 takes 0.2 s and 2 to 0.98 takes
    // 10.2 s, with half the way done at half time. The other two take 0.5 s whatever the distance
    // and ease out on a sine: half-way through the leg they have covered sin(45°), about 0.707, so
    // LeftArrowEffect is then at x = 1 + 0.2 * 0.707 = 1.141. LeftArrowEffect's target also has z
    // at 0, so its z runs from 3 to 0.
    const ArrowCase cases[] = {
        {"ArrowEffect",
         [](Object& o) { o.add<game::ArrowEffect>(); },
         {1, 2, 3},
         {1, 1.5f, 1},
         0.2f,
         {0.98f, 1.5f, 1},
         0.5f,
         true},
        {"ArrowEffect from a scale of 2",
         [](Object& o) { o.add<game::ArrowEffect>(); },
         {},
         {2, 1, 1},
         10.2f,
         {0.98f, 1, 1},
         0.5f,
         true},
        {"ArrowEffect already at 0.98",
         [](Object& o) { o.add<game::ArrowEffect>(); },
         {},
         {0.98f, 1, 1},
         0.2f,
         {0.98f, 1, 1},
         0.5f,
         true},
        {"LeftArrowEffect",
         [](Object& o) { o.add<game::LeftArrowEffect>(); },
         {1, 2, 3},
         {1, 1, 1},
         0.5f,
         {1.2f, 2, 0},
         std::sin(3.14159265f / 4),
         false},
        {"DownArrowEffect",
         [](Object& o) { o.add<game::DownArrowEffect>(); },
         {-1, 0.5f, 0},
         {1, 1, 1},
         0.5f,
         {-1, 0.3f, 0},
         std::sin(3.14159265f / 4),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Object& o = make(c.label, c.position);
        o.transform().set_local_scale(c.scale);
        c.add(o);
        auto read = [&] { return c.scales ? o.transform().local_scale() : o.transform().position(); };
        // Taken before the first step, while the object is still at rest; the far end and the way
        // back are both judged against it.
        const Vec3 home = read();
        const int leg = static_cast<int>(std::lround(c.leg * 60));
        auto expect_at = [&](Vec3 want) {
            EXPECT_NEAR(read().x, want.x, 1e-3);
            EXPECT_NEAR(read().y, want.y, 1e-3);
            EXPECT_NEAR(read().z, want.z, 1e-3);
        };
        step(leg / 2);
        expect_at(home + (c.far - home) * c.mid);
        // The rest of the leg after leg / 2, so the two parts add up to a whole leg even if a case
        // has an odd number of frames.
        step(leg - leg / 2);
        expect_at(c.far);
        step(leg);
        expect_at(home);
        step(leg * 3); // still going: three legs later it is at the far end again
        expect_at(c.far);
        // The cases share one world, so each takes its object away before the next one is made.
        world.destroy(o);
        step();
    }
}

// --- timed effects ---------------------------------------------------------------------

TEST_F(EffectStage, ReadyEffectKeepsTheTintForABeatThenFlashesWhiteEveryFourTenths) {
    Object& o = make("ready");
    Sprite& s = o.add<Sprite>();
    s.color = kTint;
    o.add<game::ReadyEffect>();
    // Lets the effect start. The sprite must still wear kTint after this frame, because watch()
    // takes that as its baseline and expects white as the first change.
    step();
    const double started = world.time();
    // Changes fall at 0.2, 0.4 and so on to 2.0 s, which makes ten. The extra 0.05 s lets the
    // tenth in without coming near an eleventh at 2.2 s.
    const auto changes = watch(s, 2.05);
    ASSERT_EQ(changes.size(), 10u);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(changes[i].t - started, 0.2 * static_cast<double>(i + 1), 1e-4);
        EXPECT_EQ(changes[i].c, i % 2 == 0 ? kOn : kOff);
    }
}

// Predicts the effect's waits with a second generator of the same seed. This holds only while the
// blinker is the sole user of the world's random numbers and takes one draw per phase: another
// draw anywhere on this stage would shift the sequence.
TEST_F(EffectStage, BlinkEffectAlternatesForRandomLengthsDrawnFromTheWorld) {
    constexpr unsigned kSeed = 2024;
    world.seed(kSeed);
    std::mt19937 expected_rng(kSeed);
    auto draw = [&] { return std::uniform_real_distribution<float>(0.f, 1.f)(expected_rng); };

    Object& o = make("blink");
    Sprite& s = o.add<Sprite>();
    s.color = kTint;
    o.add<game::BlinkEffect>();
    step();
    EXPECT_EQ(s.color, kOff) << "transparent at once, tint gone";
    double since = world.time();
    const auto changes = watch(s, 8);
    // Cannot fall short by bad luck: a wait is under one second and runs over by less than a
    // frame, so 8 s has room for at least seven changes.
    ASSERT_GE(changes.size(), 6u);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        const float wanted = draw();
        const double phase = changes[i].t - since;
        EXPECT_GE(phase, wanted - 1e-5);
        // A change can only show on a frame, so a phase lasts its drawn length rounded up to the
        // next one: a draw of 0.31 s is 18.6 frames and shows at the 19th, after 0.317 s. The 1e-5
        // absorbs rounding in the summed clock.
        EXPECT_LT(phase, wanted + kDt + 1e-5);
        EXPECT_EQ(changes[i].c, i % 2 == 0 ? kOn : kOff);
        // Measured from the change actually seen, not from the ideal time, so the rounding up to a
        // frame does not build up over the phases.
        since = changes[i].t;
    }
}

// Both blinkers draw from the world's one generator, so they get different numbers from it. If
// each had its own copy with the same seed, the two lists of flip times would be equal.
TEST_F(EffectStage, TwoBlinkersSideBySideDoNotKeepStep) {
    world.seed(99);
    Sprite& a = make("a").add<Sprite>();
    Sprite& b = make("b").add<Sprite>();
    a.object().add<game::BlinkEffect>();
    b.object().add<game::BlinkEffect>();
    std::vector<double> flips_a, flips_b;
    Color last_a = a.color, last_b = b.color;
    for (int i = 0; i < 5 * 60; ++i) {
        step();
        if (!(a.color == last_a)) flips_a.push_back(world.time()), last_a = a.color;
        if (!(b.color == last_b)) flips_b.push_back(world.time()), last_b = b.color;
    }
    ASSERT_GE(flips_a.size(), 3u);
    ASSERT_GE(flips_b.size(), 3u);
    EXPECT_NE(flips_a, flips_b);
}

struct SlideEffectStage : EffectStage {
    // The flag is static and outlives both the effect and the test that changed it, so it is set
    // afresh here and the tests do not depend on their order.
    SlideEffectStage() { game::SlideEffect::isSlideEffectDone = true; }
};

// Stands in for the caller that the game does not have: runs the slide on the effect itself.
struct SlideDriver : Component {
    static constexpr std::string_view type_name = "SlideDriver";
    float angle = 0, time = 0, speed = 0;
    std::string axis;
    // Reads the fields when the component starts, so a test sets them after add() and before the
    // first step. The object must already carry a SlideEffect.
    void start() override {
        auto& effect = object().require<game::SlideEffect>();
        world().start_routine(effect, effect.slideEffect(angle, time, speed, axis));
    }
};

TEST_F(SlideEffectStage, PlacedButNeverDrivenNothingHappens) {
    Object& o = make("slide");
    o.transform().set_euler({0, 0, 30});
    o.add<game::SlideEffect>();
    // Well past the half second that a driven slide waits before turning, so an effect that set
    // itself going would be caught.
    run_for(3);
    EXPECT_EQ(o.transform().euler(), (Vec3{0, 0, 30}));
    EXPECT_NE(o.get<game::SlideEffect>(), nullptr);
    EXPECT_TRUE(game::SlideEffect::isSlideEffectDone);
    EXPECT_FALSE(world.tweens().has(o, TweenKind::Rotate));
}

struct SlideCase {
    float angle, time, speed;
    const char* axis;
    // Equals `time` when speed is 0. Otherwise speed sets it, in degrees a second: from 20 to 60
    // at 60 is 40 / 60, or 2/3 s. `time` still decides when the effect removes itself.
    float turn_seconds; // how long the turn itself takes
    Vec3 end;
};

// Follows one slide through its stages: the flag is cleared at once, the turn begins after 0.5 s,
// the flag is set when the turn ends, and the component goes `time` seconds after the turn began.
// The angle is absolute and touches one axis only: 90 on z takes {10, 20, 30} to {10, 20, 90}.
TEST_F(SlideEffectStage, DrivenItTurnsOnceFlagsTheEndAndRemovesItself) {
    const SlideCase cases[] = {
        {90, 1, 0, "z", 1, {10, 20, 90}},
        {-45, 2, 0, "x", 2, {-45, 20, 30}},
        {60, 1.5f, 60, "y", 2.f / 3, {10, 60, 30}}, // from 20 to 60 at 60 degrees/s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.axis);
        const Vec3 rest{10, 20, 30};
        Object& o = make("slide");
        o.transform().set_euler(rest);
        o.add<game::SlideEffect>();
        auto& driver = o.add<SlideDriver>();
        driver.angle = c.angle, driver.time = c.time, driver.speed = c.speed, driver.axis = c.axis;
        step();
        const double driven = world.time();
        // The flag was true until this frame, by the fixture or by the previous case, so it is the
        // slide that cleared it.
        EXPECT_FALSE(game::SlideEffect::isSlideEffectDone);
        // -1 stands for not seen yet. Each time is stamped once, on the first frame that shows the
        // event, and the loop ends when the component is gone or after five seconds.
        double turned = -1, flagged = -1, gone = -1;
        for (int i = 0; i < 5 * 60 && gone < 0; ++i) {
            step();
            if (turned < 0 && !(o.transform().euler() == rest)) {
                turned = world.time();
                EXPECT_FALSE(game::SlideEffect::isSlideEffectDone);
            }
            if (flagged < 0 && game::SlideEffect::isSlideEffectDone) flagged = world.time();
            if (gone < 0 && !o.get<game::SlideEffect>()) gone = world.time();
        }
        ASSERT_GT(turned, 0);
        ASSERT_GT(flagged, 0);
        ASSERT_GT(gone, 0);
        EXPECT_NEAR(turned - driven, 0.5, 1e-4);
        // Allows one frame more than the other two timings, because the end of the turn need not
        // fall on a frame as the waits do.
        EXPECT_NEAR(flagged - turned, c.turn_seconds, kDt + 1e-4);
        EXPECT_NEAR(gone - turned, c.time, 1e-4);
        EXPECT_NEAR(o.transform().euler().x, c.end.x, 1e-3);
        EXPECT_NEAR(o.transform().euler().y, c.end.y, 1e-3);
        EXPECT_NEAR(o.transform().euler().z, c.end.z, 1e-3);
        // The effect is gone but its object is not, so this shows that no routine was left running
        // behind it.
        EXPECT_EQ(world.routine_count(), 0u);
        world.destroy(o);
        step();
    }
}

// --- rotation ----------------------------------------------------------------------------

TEST_F(EffectStage, RotationNudgesFiveThenSpinsClockwiseToOneTwentyAndStops) {
    Object& o = make("wheel");
    o.add<game::Rotation>();
    step();
    EXPECT_NEAR(o.transform().euler().z, 5 - 20 * kDt, 1e-3) << "from 5, one frame into the spin";
    // With the frame already stepped this makes 10 s in all, so z has gone 200 degrees down from
    // 5.
    run_for(10 - kDt);
    EXPECT_NEAR(o.transform().euler().z, 5 - 200, 0.05);
    run_for(732.25 - 10 + 0.1); // 14645 degrees at 20 per second
    EXPECT_FLOAT_EQ(o.transform().euler().z, -14640);
    EXPECT_NEAR(plain_angle(o.transform().euler().z), 120, 1e-3);
    EXPECT_FALSE(world.tweens().has(o, TweenKind::Rotate));
    run_for(1);
    EXPECT_FLOAT_EQ(o.transform().euler().z, -14640);
}

// One cycle is 1530 degrees at 300 a second, which takes 5.1 s. The checks at 1 s and 5 s fall
// inside the first cycle; the last one, at 5.6 s, is half a second into the second, at 90 - 150 =
// -60.
TEST_F(EffectStage, LoopRotateFromNinetySpinsDownToMinus1440AndStartsAgain) {
    Object& o = make("fan");
    o.transform().set_euler({0, 0, 90});
    o.add<game::LoopRotate>();
    run_for(1);
    EXPECT_NEAR(o.transform().euler().z, 90 - 300, 0.05);
    run_for(4);
    EXPECT_NEAR(o.transform().euler().z, 90 - 1500, 0.05);
    float lowest = 90;
    for (int i = 0; i < 36; ++i) { // across the end of the first cycle at 5.1 s
        step();
        // Kept for each frame across the restart, to show that the angle never runs past -1440
        // before it jumps back to 90.
        lowest = std::min(lowest, o.transform().euler().z);
    }
    EXPECT_GE(lowest, -1440 - 1e-3);
    EXPECT_NEAR(o.transform().euler().z, 90 - 300 * (5.6 - 5.1), 0.05) << "back from 90";
    EXPECT_TRUE(world.tweens().has(o, TweenKind::Rotate));
}

struct TurnCase {
    const char* label;
    Vec3 at;
    float angle;
    Vec3 press, move;
    float expected;
};

// The object turns by the angle between the directions from its centre to the press and to the
// pointer now. Pressed above (90°) and moved to the left (180°), an object at 45 ends at 135. The
// last case has its centre away from the origin: {3, 1} lies to its right and {2, 2} above it, so
// 10 becomes 100, which directions taken from the origin would not give.
TEST_F(EffectStage, RotateAxixFollowsThePointerRoundItsCentre) {
    const TurnCase cases[] = {
        {"still pointer keeps the angle", {}, 30, {1, 0, 0}, {1, 0, 0}, 30},
        {"still pointer, press above", {}, 200, {0, 1, 0}, {0, 1, 0}, 200},
        {"quarter turn counter-clockwise", {}, 0, {1, 0, 0}, {0, 1, 0}, 90},
        {"quarter turn clockwise", {}, 0, {1, 0, 0}, {0, -1, 0}, 270},
        {"from 45, pressed above, to the left", {}, 45, {0, 1, 0}, {-1, 0, 0}, 135},
        {"off-centre object", {2, 1, 0}, 10, {3, 1, 0}, {2, 2, 0}, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The platform is shared by the cases, and the check after the press wants exactly one
        // line in the log.
        platform.logs.clear();
        Object& o = make("knob", c.at);
        o.transform().set_euler({0, 0, c.angle});
        o.add<Sprite>();
        // Reaches 1.5 from the centre, so the presses, one unit away, land on it.
        o.add<BoxCollider>().size = {3, 3};
        o.add<game::RotateAxix>();
        step();
        pointer(InputEvent::Kind::PointerDown, c.press);
        step(); // the press, and the first drag with the pointer where it was pressed
        // Grabbing must not make the object jump: with the pointer where it was pressed, the
        // starting angle stays.
        EXPECT_NEAR(plain_angle(o.transform().euler().z), plain_angle(c.angle), 1e-3);
        EXPECT_EQ(platform.logs, std::vector<std::string>{"123"});
        pointer(InputEvent::Kind::PointerMove, c.move);
        step();
        EXPECT_NEAR(plain_angle(o.transform().euler().z), c.expected, 1e-3);
        pointer(InputEvent::Kind::PointerUp, c.move);
        step();
        world.destroy(o);
        step();
    }
}

// --- scrolling ---------------------------------------------------------------------------

struct SlideLeftCase {
    float speed, tile;
    double at;   // seconds of world time
    float moved; // expected distance to the left of the start
};

TEST_F(EffectStage, BgScrollerSlidesLeftAndWrapsOnTheWorldClock) {
    const SlideLeftCase cases[] = {
        {0, 5, 2, 0}, {1, 2, 1.5, 1.5f}, {1, 2, 2.5, 0.5f},
        {2, 3, 2, 1}, {1, 0, 1.5, 0}, // no wrap length: it stays where it started
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " tile " << c.tile << " at " << c.at);
        // A world of its own for each case, because the position follows from the world's time and
        // has to be counted from zero.
        headless::Platform p;
        World w(p);
        Object& o = w.create("bg");
        o.transform().set_position({4, -1, 2});
        auto& scroller = o.add<game::Done_BGScroller>();
        scroller.scrollSpeed = c.speed;
        scroller.tileSizeZ = c.tile;
        while (w.time() < c.at - 1e-6) w.step(kDt);
        const Vec3 now = o.transform().position();
        ASSERT_TRUE(std::isfinite(now.x));
        // The distance is speed times time, wrapped at the tile: at speed 1 with a tile of 2, 2.5
        // s gives 2.5 - 2 = 0.5 to the left. A remainder by a tile of 0 would be NaN, which the
        // check above rules out.
        EXPECT_NEAR(now.x, 4 - c.moved, 1e-3);
        EXPECT_EQ(now.y, -1);
        EXPECT_EQ(now.z, 2);
    }
}

struct BgStage : EffectStage {
    Material* material = nullptr;
    Object* bg = nullptr;
    BgStage() {
        // bgScrolling works on these two objects, found by name, as well as on its own: once it
        // starts, their particles have order 50 and are playing.
        for (const char* name : {"collision", "partical1"}) make(name).add<ParticleSystem>();
        bg = &make("bg");
        auto& s = bg->add<Sprite>();
        s.material_name = "sky";
        s.awake(); // add() woke it before the material was named: wake it again to look it up
        material = s.material();
        // Neither part is zero, so an offset that was put back can be told from one that was
        // merely reset.
        material->offset = {0.3f, 0.7f};
    }
};

TEST_F(BgStage, BgScrolllingScrollsTheSharedMaterialAndPutsItBackWhenDisabled) {
    auto& other = make("bg2").add<Sprite>();
    other.material_name = "sky";
    other.awake();
    bg->add<game::bgScrollling>().speed = 1;
    step();
    for (const char* name : {"collision", "partical1"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(world.find(name)->get<ParticleSystem>()->order, 50);
        EXPECT_TRUE(world.find(name)->get<ParticleSystem>()->is_playing());
    }
    // With the first step this makes 15 frames, or 0.25 s, and at speed 1 the offset is the same
    // number.
    step(14); // world time 0.25
    EXPECT_NEAR(material->offset.x, 0.25f, 1e-5);
    EXPECT_EQ(material->offset.y, 0) << "the vertical offset is dropped while scrolling";
    // Sprites that name the same material hold the same object, so scrolling one background
    // scrolls the other. That is why the old offset has to be put back.
    EXPECT_EQ(other.material(), material);
    EXPECT_EQ(platform.logs.back(), "X1 :0.25");
    step(60); // a full width later it has wrapped to the same place
    EXPECT_NEAR(material->offset.x, 0.25f, 1e-4);
    bg->set_active(false);
    // Checked without a step in between: the offset is restored during set_active itself.
    EXPECT_EQ(material->offset, (Vec2{0.3f, 0.7f}));
    EXPECT_EQ(platform.logs.size(), 75u) << "one line a frame";
}

TEST_F(BgStage, BgScrolllingAtSpeedZeroHoldsTheOffsetAtZero) {
    bg->add<game::bgScrollling>();
    step(30);
    // The offset is set from the clock and not added to what was there, so even at speed 0 the old
    // 0.3 is replaced.
    EXPECT_EQ(material->offset, (Vec2{0, 0}));
    EXPECT_EQ(platform.logs.back(), "X1 :0");
    world.destroy(*bg);
    step();
    // Read after the sprite that used it has been destroyed, so this relies on the material
    // outliving its sprite.
    EXPECT_EQ(material->offset, (Vec2{0.3f, 0.7f})) << "destroying disables first";
}

TEST_F(BgStage, BgScrolllingSwitchedOffBeforeItStartedLeavesTheMaterialAlone) {
    bg->add<game::bgScrollling>().speed = 1;
    bg->set_active(false); // disabled with nothing saved yet
    step(10);
    EXPECT_EQ(material->offset, (Vec2{0.3f, 0.7f}));
}

struct DriftCase {
    const char* label;
    std::function<void(game::ScrollScript&)> set;
    float angle;
    Vec3 after_one_second;
};

// The velocity is speed times direction, part by part, along the object's own axes. The defaults
// give {3 * -1, 0}, so 3 to the left each second; turned by 90 degrees, the object's left points
// down the stage and the same drift becomes {0, -3}.
TEST_F(EffectStage, ScrollScriptDriftsAlongItsOwnAxes) {
    const DriftCase cases[] = {
        {"defaults", [](game::ScrollScript&) {}, 0, {-3, 0, 0}},
        {"no direction",
         [](game::ScrollScript& s) {
             s.direction = {0, 0};
         },
         0,
         {0, 0, 0}},
        {"turned a quarter", [](game::ScrollScript&) {}, 90, {0, -3, 0}},
        {"both axes",
         [](game::ScrollScript& s) {
             s.speed = {1, 2}, s.direction = {1, 0.5f};
         },
         0,
         {1, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Object& o = make("cloud", {1, 1, 1});
        o.transform().set_euler({0, 0, c.angle});
        c.set(o.add<game::ScrollScript>());
        step();
        // Taken after the first step, so whatever that frame moved is left out and run_for(1)
        // measures exactly 60 frames.
        const Vec3 start = o.transform().position();
        run_for(1);
        const Vec3 moved = o.transform().position() - start;
        EXPECT_NEAR(moved.x, c.after_one_second.x, 1e-3);
        EXPECT_NEAR(moved.y, c.after_one_second.y, 1e-3);
        EXPECT_NEAR(moved.z, 0, 1e-6);
        world.destroy(o);
        step();
    }
}

// --- layout names ------------------------------------------------------------------------

struct NameCase {
    const char* type;
    std::vector<std::string> fields;
    std::vector<std::string> methods;
};

TEST(EffectNames, LayoutsKnowEveryEffectByItsNameFieldsAndDefaults) {
    game::register_effect_types();
    const NameCase cases[] = {
        {"ArrowEffect", {}, {}},
        {"LeftArrowEffect", {}, {}},
        {"DownArrowEffect", {}, {}},
        {"ReadyEffect", {}, {}},
        {"BlinkEffect", {}, {}},
        {"SlideEffect", {}, {"rotateDone"}},
        {"Rotation", {}, {}},
        {"LoopRotate", {}, {}},
        {"RotateAxix", {}, {}},
        {"Done_BGScroller", {"scrollSpeed", "tileSizeZ"}, {}},
        {"bgScrollling", {"speed"}, {}},
        {"ScrollScript", {"speed", "direction"}, {}},
        {"TimeHandler", {"f_Seconds", "f_Munites", "f_Miliseconds"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const TypeInfo* info = types().find(c.type);
        ASSERT_NE(info, nullptr);
        // Comparing the count as well as the names makes a newly exposed field fail here until it
        // is listed. Methods are only checked for being present.
        EXPECT_EQ(info->fields.size(), c.fields.size()) << "private state stays out of layouts";
        for (const auto& f : c.fields) EXPECT_NE(info->field(f), nullptr) << f;
        for (const auto& m : c.methods) EXPECT_NE(info->method(m), nullptr) << m;
    }
    // Reads the defaults as a layout would meet them, from a fresh instance and through the
    // registered field, so a field name bound to the wrong member shows up too.
    auto defaults = [](const char* type, const char* field) {
        const TypeInfo* info = types().find(type);
        auto made = info->create();
        return info->field(field)->get(*made);
    };
    EXPECT_EQ(std::get<float>(defaults("TimeHandler", "f_Seconds")), 50);
    EXPECT_EQ(std::get<float>(defaults("TimeHandler", "f_Munites")), 0);
    EXPECT_EQ(std::get<Vec2>(defaults("ScrollScript", "speed")), (Vec2{3, 0}));
    EXPECT_EQ(std::get<Vec2>(defaults("ScrollScript", "direction")), (Vec2{-1, 0}));
    EXPECT_EQ(std::get<float>(defaults("Done_BGScroller", "tileSizeZ")), 0);
}

TEST_F(SlideEffectStage, RotateDoneByNameSetsTheClassFlag) {
    Object& o = make("slide");
    o.add<game::SlideEffect>();
    // Cleared by hand because the fixture leaves it true, and the call has to be seen to change
    // it. No slide runs here, so only rotateDone can set it again.
    game::SlideEffect::isSlideEffectDone = false;
    EXPECT_TRUE(world.send(o, "rotateDone"));
    EXPECT_TRUE(game::SlideEffect::isSlideEffectDone);
}

} // namespace
