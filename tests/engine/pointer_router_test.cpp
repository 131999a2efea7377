// The pointer router under a child's hands, on a tiny stage: fingers that land on nothing, fingers
// that own their press, a palm, cancelled touches and presses that land just beside what they mean.
#include "engine/camera.hpp"
#include "engine/collider.hpp"
#include "engine/sprite.hpp"
#include "engine/world.hpp"
#include "platform/headless/headless.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace engine;
using Kind = InputEvent::Kind;

namespace {

constexpr float kDt = 1.f / 60;

// Notes each reaction with where the pointer was, to one decimal.
struct Hand : Component {
    static constexpr std::string_view type_name = "Hand";
    static inline std::string* log = nullptr;
    bool live_ = true;
    void note(const char* what) {
        const Vec3 p = world().screen_to_world(world().pointer_screen());
        char at[32];
        std::snprintf(at, sizeof at, "@%.1f", static_cast<double>(p.x));
        *log += (log->empty() ? "" : " ") + object().name() + "." + what + at;
    }
    void on_pointer_down() override { note("down"); }
    void on_pointer_drag() override { note("drag"); }
    void on_pointer_up() override { note("up"); }
    void on_pointer_cancel() override { note("cancel"); }
    bool takes_pointer() const override { return live_; }
};

// One event: a finger's landing, move, lift or cancel at a world x on the line y = 0 (or, for
// y, where given).
struct Touch {
    Kind kind;
    int finger;
    float x, y = 0;
};
using Frame = std::vector<Touch>;

struct Stage {
    std::string log;
    headless::Platform platform;
    World world{platform};

    // Live boxes "a" at x = -2 and "b" at x = 2 (1 x 1, so their edges are at -2.5..-1.5 and
    // 1.5..2.5); "dead", a box whose component takes no press, at x = 0, y = 2; "rest", a
    // collider with nothing on it (a background), under everything.
    Stage() {
        Hand::log = &log;
        world.create("camera").add<Camera>();
        Object& rest = world.create("rest");
        rest.add<Sprite>().order = -5;
        rest.add<BoxCollider>().size = {40, 40};
        box("a", {-2, 0, 0});
        box("b", {2, 0, 0});
        box("dead", {0, 2, 0}).get<Hand>()->live_ = false;
        world.step(kDt);
    }
    Object& box(const std::string& name, Vec3 at, int order = 1) {
        Object& o = world.create(name);
        o.transform().set_position(at);
        o.add<Sprite>().order = order;
        o.add<BoxCollider>().size = {1, 1};
        o.add<Hand>();
        return o;
    }
    void play(const std::vector<Frame>& frames) {
        for (const Frame& f : frames) {
            for (const Touch& t : f) platform.push({t.kind, world.world_to_screen({t.x, t.y, 0}), t.finger});
            world.step(kDt);
        }
    }
};

constexpr Kind D = Kind::PointerDown, M = Kind::PointerMove, U = Kind::PointerUp, C = Kind::PointerCancel;
// A thumb resting at the lower left corner, on nothing live.
constexpr Touch kThumb{D, 1, -5, -2.8f};

} // namespace

TEST(PointerRouter, FingersOwnTheirPressesAndOnlyTheFirstOfAPalmPresses) {
    const struct {
        const char* what;
        std::vector<Frame> frames;
        const char* heard;
    } kCases[] = {
        {"a resting thumb, then a tap by another finger",
         {{kThumb}, {{D, 2, -2}}, {{U, 2, -2}}},
         "a.down@-2.0 a.drag@-2.0 a.up@-2.0"},
        {"a resting thumb, then a drag by another finger while the thumb drifts",
         {{kThumb}, {{D, 2, -2}}, {{M, 2, -1}, {M, 1, 4}}, {{M, 2, 0}}, {{U, 2, 0.5f}}},
         "a.down@-2.0 a.drag@-2.0 a.drag@-1.0 a.drag@0.0 a.up@0.5"},
        {"a thumb on a collider that takes nothing (a background)",
         {{{D, 1, 0, -2}}, {{D, 2, 2}}, {{U, 2, 2}}, {{U, 1, 0, -2}}},
         "b.down@2.0 b.drag@2.0 b.up@2.0"},
        {"a second finger lands on b, moves and lifts while a is held: nothing changes",
         {{{D, 1, -2}}, {{D, 2, 2}}, {{M, 2, 3}}, {{U, 2, 3}}, {{U, 1, -1}}},
         "a.down@-2.0 a.drag@-2.0 a.drag@-2.0 a.drag@-2.0 a.drag@-2.0 a.up@-1.0"},
        {"a palm of five, its first finger on a: a alone, once",
         {{{D, 1, -2}, {D, 2, 2}, {D, 3, 0}, {D, 4, 2.2f}, {D, 5, -2.2f}},
          {{U, 2, 2}, {U, 3, 0}, {U, 4, 2.2f}},
          {{U, 1, -2}, {U, 5, -2.2f}}},
         "a.down@-2.0 a.drag@-2.0 a.drag@-2.0 a.up@-2.0"},
        {"a palm whose first finger lands on nothing presses nothing",
         {{{D, 1, 0}, {D, 2, 2}, {D, 3, -2}}, {{U, 1, 0}, {U, 2, 2}, {U, 3, -2}}},
         ""},
        {"a lift and another finger's landing in one frame",
         {{{D, 1, -2}}, {{U, 1, -2}, {D, 2, 2}}, {{U, 2, 2}}},
         "a.down@-2.0 a.drag@-2.0 a.up@-2.0 b.down@2.0 b.drag@2.0 b.up@2.0"},
        {"two whole taps in one slow frame are two taps, not a palm",
         {{{D, 1, -2}, {U, 1, -2}, {D, 1, 2}, {U, 1, 2}}},
         "a.down@-2.0 a.up@-2.0 b.down@2.0 b.up@2.0"},
        {"a cancel lets go without a release; the late lift changes nothing",
         {{{D, 1, -2}}, {{M, 1, 1}}, {{C, 1, 1}}, {{U, 1, 1}}},
         "a.down@-2.0 a.drag@-2.0 a.drag@1.0 a.cancel@1.0"},
        {"another finger's cancel leaves the held press alone",
         {{kThumb}, {{D, 2, -2}}, {{C, 1, -5}}, {{U, 2, -2}}},
         "a.down@-2.0 a.drag@-2.0 a.drag@-2.0 a.up@-2.0"},
    };
    for (const auto& c : kCases) {
        Stage s;
        s.play(c.frames);
        EXPECT_EQ(s.log, c.heard) << c.what;
        EXPECT_FALSE(s.world.pointer_held()) << c.what << ": nothing is left held";
    }
}

TEST(PointerRouter, PuttingTheGameAwayCancelsTheHeldPress) {
    Stage s;
    s.play({{{D, 1, -2}}, {{M, 1, 0}}});
    s.platform.push({Kind::Suspend, {}, -1});
    s.world.step(kDt);
    s.play({{{U, 1, 0}}}); // lifted while away
    s.platform.push({Kind::Resume, {}, -1});
    s.world.step(kDt);
    EXPECT_EQ(s.log, "a.down@-2.0 a.drag@-2.0 a.drag@0.0 a.cancel@0.0");
    s.log.clear();
    s.play({{{D, 2, 2}}, {{U, 2, 2}}});
    EXPECT_EQ(s.log, "b.down@2.0 b.drag@2.0 b.up@2.0") << "and plays on";
}

TEST(PointerRouter, ANearMissGoesToTheNearestLiveObjectWithinReachAndNoFurther) {
    const float edge = 1.5f; // b's left edge; a's right edge is at -1.5
    const float reach = PointerRouter::kReach;
    const struct {
        const char* what;
        Touch press;
        const char* taken;
    } kCases[] = {
        {"just inside reach of b", {D, 1, edge - reach + 0.02f}, "b"},
        {"just outside reach of b", {D, 1, edge - reach - 0.02f}, ""},
        {"inside reach of a, on its right", {D, 1, -edge + 0.3f}, "a"},
        {"beside the box whose component takes nothing", {D, 1, 0.6f, 2}, ""},
        {"diagonally beside b's corner, inside reach", {D, 1, edge - 0.2f, 0.7f}, "b"},
        {"diagonally beside b's corner, outside reach", {D, 1, edge - 0.3f, 0.8f}, ""},
    };
    for (const auto& c : kCases) {
        Stage s;
        s.play({{c.press}});
        const Object* held = s.world.held_object();
        EXPECT_EQ(held ? held->name() : "", c.taken) << c.what;
    }
}

TEST(PointerRouter, ANearMissNeverTakesAPressFromWhatIsUnderTheFingerNorReachesUnderADrawingOrACard) {
    {
        Stage s; // c lies just beside a: a press on a's edge, nearer c's box than a's centre, stays a's
        s.box("c", {-0.8f, 0, 0});
        s.play({{{D, 1, -1.55f}}});
        EXPECT_EQ(s.world.held_object()->name(), "a");
    }
    {
        Stage s; // a dialog drawn over the stage, beside a: a finger on it means the dialog
        Object& dialog = s.world.create("dialog");
        dialog.transform().set_position({0, 0, 0});
        auto& art = dialog.add<Sprite>();
        art.image = "panel.svg";
        art.size = {2.8f, 3};
        art.order = 10;
        s.play({{{D, 1, -1.3f}}});
        EXPECT_EQ(s.world.held_object(), nullptr);
        dialog.set_active(false);
        s.play({{{U, 1, -1.3f}}, {{D, 1, -1.3f}}});
        ASSERT_NE(s.world.held_object(), nullptr) << "with the dialog put away the near miss counts";
        EXPECT_EQ(s.world.held_object()->name(), "a");
    }
    {
        Stage s; // an open card: nothing behind it, and no near miss of its own close button
        Object& card = s.world.create("card");
        s.world.set_overlay(card);
        Object& close = s.world.create("close", &card.transform());
        close.transform().set_local_position({3, 2, 0});
        close.add<BoxCollider>().size = {0.5f, 0.5f};
        close.add<Hand>();
        s.world.set_modal(&card);
        s.play({{{D, 1, -1.3f}},
                {{U, 1, -1.3f}},
                {{D, 1, -2}},
                {{U, 1, -2}},
                {{D, 1, 3.4f, 2}},
                {{U, 1, 3.4f, 2}}});
        EXPECT_EQ(s.log, "");
        s.play({{{D, 1, 3, 2}}, {{U, 1, 3, 2}}});
        EXPECT_EQ(s.log, "close.down@3.0 close.drag@3.0 close.up@3.0");
    }
}
