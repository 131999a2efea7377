// Tweens on tiny hand-built stages stepped at 1/60 s. One table of cases: each starts a few tweens,
// acts on the stage at given frames (moves, pauses, replacements) and checks values and completions.
#include "engine/world.hpp"
#include "platform/headless/headless.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Sixty steps make one second, so the frame numbers below are seconds times 60: a tween of 0.5 s
// ends at frame 30.
constexpr float kDt = 1.f / 60;

// Counts the completions it receives by name, into a count that outlives it.
struct Listener : Component {
    static constexpr std::string_view type_name = "TweenListener";
    // The string is the name a tween gives as on_complete; renaming it here without the cases
    // would leave their completions uncalled.
    static void describe(Reflect<Listener>& r) { r.method("done", &Listener::done); }
    // Shared by all listeners and pointed at the newest Stage's count, so two stages alive at once
    // would both count into the later one.
    static inline int* calls = nullptr;
    void done() { ++*calls; }
};

enum class Read { Position, LocalPosition, Scale, Euler, LocalEuler };

// One tween to start. The axes not named in "to" are left alone by the tween, and "object" is
// looked up by name when the request is started.
struct Request {
    TweenKind kind;
    Axes to;
    // Gives either a time or a speed. With a speed the duration is distance over speed: 10 degrees
    // at 45 per second take 0.222 s, or 13.3 frames, so the tween still runs at frame 13 with 9.75
    // degrees and ends at frame 14. The target is left out here, as Stage::start fills it in.
    TweenSpec spec;
    const char* object = "obj";
};

// A root "obj", a "parent" that cases may put it under, a bystander "other", and the "listener" that
// every tween's completion targets.
struct Stage {
    int calls = 0;
    // Members are built in the order they are declared and destroyed in reverse: the platform has
    // to come before the world that is given it, and the world before the objects created in it.
    headless::Platform platform;
    World world{platform};
    Object& obj = world.create("obj");
    Object& parent = world.create("parent");
    Object& other = world.create("other");
    Object& listener = world.create("listener");

    // The count is hooked up before the listener is added, so no completion can arrive while the
    // pointer is still null or aimed at an earlier stage.
    Stage() {
        Listener::calls = &calls;
        listener.add<Listener>();
    }
    // Puts obj under the parent with the parent's transform given; obj keeps its local values.
    void under(Vec3 at, Vec3 euler, Vec3 scale) {
        parent.transform().set_position(at);
        parent.transform().set_euler(euler);
        parent.transform().set_local_scale(scale);
        // With false the local values stay and the world ones change: at local (1, 0, 0) under a
        // parent turned by 90 degrees, the object lands on (0, 1, 0). The cases that reparent in
        // mid-tween pass true to keep the world values instead.
        obj.transform().set_parent(&parent.transform(), false);
    }
    Object& named(const std::string& name) { return world.require(name); }
    // Takes the request by value because the target is written into it, while the table it comes
    // from is const and knows no stage.
    void start(Request r) {
        r.spec.target = listener.ref();
        // A new tween replaces one of the same kind on the same object, so requests meant to run
        // side by side need different kinds or different objects.
        world.tweens().start(named(r.object), r.kind, r.to, r.spec);
    }
    // Reads the value afresh from the transform, so a check sees what the tween wrote, including
    // the effect of any parent.
    Vec3 value(const std::string& name, Read read) {
        const Transform& t = named(name).transform();
        switch (read) {
        case Read::Position:
            return t.position();
        case Read::LocalPosition:
            return t.local_position();
        case Read::Scale:
            return t.local_scale();
        case Read::Euler:
            return t.euler();
        case Read::LocalEuler:
            return t.local_euler();
        }
        // Each value of Read returns inside the switch; this is here only so that the function has
        // a result on every path.
        return {};
    }
};

// Checked after the given number of frames; frame 0 is right after the requests, before any step.
struct Check {
    int frame;
    Read read;
    Vec3 value;
    int calls = -1;   // completions so far; -1 = not checked
    // Counts the tweens of all objects, with those paused or still waiting out a delay included.
    int running = -1; // tweens left in the system; -1 = not checked
    const char* object = "obj";
};

// Done after the checks of its frame.
struct Action {
    // As the checks of a frame come first, a check on the same frame still sees the stage before
    // the action; its effect shows from the next frame on.
    int frame;
    std::function<void(Stage&)> act;
};

// One row of the table. An empty setup is skipped, and the order of actions and checks does not
// matter, except among those of the same frame.
struct Case {
    const char* name;
    std::function<void(Stage&)> setup;
    std::vector<Request> requests;
    std::vector<Action> actions;
    std::vector<Check> checks;
};

// Moves the object along x in world space and keeps y and z. The cases with a delay use it to
// change the starting point before the tween takes it.
void set_x(Stage& s, float x) {
    Vec3 p = s.obj.transform().position();
    p.x = x;
    s.obj.transform().set_position(p);
}

// A plain function, so the table can name it as an action. It pauses all tweens of obj, whatever
// their kind, and leaves those of "other" running.
void pause(Stage& s) {
    s.world.tweens().pause(s.obj);
}
void resume(Stage& s) {
    s.world.tweens().resume(s.obj);
}

// Builds the table on the first call and hands out the same one afterwards, so it is there
// whenever the test framework asks for its size or names.
const std::vector<Case>& cases() {
    using K = TweenKind;
    using R = Read;
    // The actions are lambdas without captures and cannot use this local, so they spell out "done"
    // themselves.
    const std::string done = "done";
    static const std::vector<Case> table = {
        // --- kinds, axes, spaces --------------------------------------------------------------
        {"MoveWorldXY",
         [](Stage& s) {
             // x goes from 1 to 4 and y from 2 to 6, so frame 59 has 1 + 3 * 59/60 = 3.95 and 2 +
             // 4 * 59/60 = 5.93333. The check at frame 120 makes sure the completion is not sent
             // twice.
             s.obj.transform().set_position({1, 2, 3});
         },
         {{K::Move, {.x = 4, .y = 6}, {.time = 1, .on_complete = done}}},
         {},
         {{0, R::Position, {1, 2, 3}, 0},
          {30, R::Position, {2.5f, 4, 3}},
          {59, R::Position, {3.95f, 5.93333f, 3}, 0, 1},
          {60, R::Position, {4, 6, 3}, 1, 0},
          {120, R::Position, {4, 6, 3}, 1, 0}}},
        {"MoveLeavesTheOtherAxesToWhoeverSetsThem",
         [](Stage& s) {
             s.obj.transform().set_position({1, 2, 3});
         },
         {{K::Move, {.x = 5}, {.time = 1}}},
         {{30,
           [](Stage& s) {
               // x is already 3 at this point, so only y really changes. The 9 must last to the
               // end, which it would not if the tween wrote back the y it started with.
               s.obj.transform().set_position({3, 9, 3});
           }}},
         {{30, R::Position, {3, 2, 3}}, {60, R::Position, {5, 9, 3}}}},
        {"MoveLocalUnderMovedScaledParent",
         [](Stage& s) {
             // The tween counts in local units, from 1 to 3. In the world that ends at 10 + 2 * 3
             // = 16, with y at 2 * 1 = 2.
             s.obj.transform().set_local_position({1, 1, 0});
             s.under({10, 0, 0}, {}, {2, 2, 1});
         },
         {{K::Move, {.x = 3}, {.time = 0.5f, .space = Space::Local}}},
         {},
         {{15, R::LocalPosition, {2, 1, 0}},
          {30, R::LocalPosition, {3, 1, 0}},
          {30, R::Position, {16, 2, 0}}}},
        {"MoveWorldUnderRotatedParent",
         [](Stage& s) {
             // The quarter turn puts the object at (0, 1, 0) in the world, and x runs from 0 to 2
             // there. Turned back by 90 degrees, the end (2, 1) is (1, -2) in local values.
             s.obj.transform().set_local_position({1, 0, 0});
             s.under({}, {0, 0, 90}, {1, 1, 1});
         },
         {{K::Move, {.x = 2}, {.time = 1}}},
         {},
         {{0, R::Position, {0, 1, 0}},
          {30, R::Position, {1, 1, 0}},
          {60, R::Position, {2, 1, 0}},
          {60, R::LocalPosition, {1, -2, 0}}}},
        {"MoveWorldUnderScaledParent",
         [](Stage& s) {
             // The object starts at the parent's own position (1, 1), so x is halfway at 3 and y
             // at 2. The local end is (5 - 1) / 2 = 2 and (3 - 1) / 2 = 1.
             s.under({1, 1, 0}, {}, {2, 2, 1});
         },
         {{K::Move, {.x = 5, .y = 3}, {.time = 1}}},
         {},
         {{30, R::Position, {3, 2, 0}}, {60, R::Position, {5, 3, 0}}, {60, R::LocalPosition, {2, 1, 0}}}},
        {"MoveWorldUnderAParentThatMoves",
         [](Stage& s) {
             s.under({}, {}, {1, 1, 1});
         },
         {{K::Move, {.x = 4}, {.time = 1}}},
         {{30,
           [](Stage& s) {
               // The object is carried up to y = 5 with its parent, and the tween must not pull it
               // back down, while x goes on towards 4 as if nothing had moved.
               s.parent.transform().set_position({0, 5, 0});
           }}},
         {{30, R::Position, {2, 0, 0}}, {45, R::Position, {3, 5, 0}}, {60, R::Position, {4, 5, 0}}}},
        {"MoveWorldGoesOnAfterTheObjectIsReparented",
         [](Stage& s) {
             // The parent is placed now but takes the object only at frame 30, keeping its world
             // position. The world target stays 4, which in the parent's space is (4 - 10) / 2 =
             // -3.
             s.parent.transform().set_position({10, 0, 0});
             s.parent.transform().set_local_scale({2, 2, 1});
         },
         {{K::Move, {.x = 4}, {.time = 1}}},
         {{30, [](Stage& s) { s.obj.transform().set_parent(&s.parent.transform(), true); }}},
         {{30, R::Position, {2, 0, 0}},
          {45, R::Position, {3, 0, 0}},
          {60, R::Position, {4, 0, 0}},
          {60, R::LocalPosition, {-3, 0, 0}}}},
        {"ScaleXY",
         {},
         {{K::Scale, {.x = 2, .y = 3}, {.time = 0.5f}}},
         {},
         {{15, R::Scale, {1.5f, 2, 1}}, {30, R::Scale, {2, 3, 1}, -1, 0}}},
        {"ScaleIsLocalEvenWhenWorldIsAsked",
         [](Stage& s) {
             // Were the world scale meant, the local one would end at 3 / 2 = 1.5 under this
             // parent; the check wants 3.
             s.under({}, {}, {2, 2, 2});
         },
         {{K::Scale, {.x = 3}, {.time = 0.5f, .space = Space::World}}},
         {},
         {{30, R::Scale, {3, 1, 1}}}},
        {"RotateOnlyZKeepsTheMirror",
         [](Stage& s) {
             // The half turn about y mirrors the object. Tweening z must leave it at 180, not swap
             // the angles for others that give the same rotation.
             s.obj.transform().set_euler({0, 180, 0});
         },
         {{K::Rotate, {.z = 45}, {.time = 0.5f}}},
         {},
         {{15, R::Euler, {0, 180, 22.5f}}, {30, R::Euler, {0, 180, 45}}}},
        {"RotateWorldUnderRotatedParent",
         [](Stage& s) {
             // The object starts at the parent's 30 degrees, so halfway to 90 is 60, and the local
             // angle ends at 90 - 30 = 60.
             s.under({}, {0, 0, 30}, {1, 1, 1});
         },
         {{K::Rotate, {.z = 90}, {.time = 1}}},
         {},
         {{30, R::Euler, {0, 0, 60}}, {60, R::Euler, {0, 0, 90}}, {60, R::LocalEuler, {0, 0, 60}}}},
        {"RotateLocalUnderRotatedParent",
         [](Stage& s) {
             // The same stage as the case before, but the 90 degrees are local, so the world angle
             // ends at 30 + 90 = 120.
             s.under({}, {0, 0, 30}, {1, 1, 1});
         },
         {{K::Rotate, {.z = 90}, {.time = 1, .space = Space::Local}}},
         {},
         {{60, R::LocalEuler, {0, 0, 90}}, {60, R::Euler, {0, 0, 120}}}},
        {"RotateWorldGoesOnAfterTheObjectIsReparented",
         [](Stage& s) {
             // At frame 30 the object has reached 45 and is attached with that angle kept. It
             // still ends at 90 in the world, which is 60 relative to the parent.
             s.parent.transform().set_euler({0, 0, 30});
         },
         {{K::Rotate, {.z = 90}, {.time = 1}}},
         {{30, [](Stage& s) { s.obj.transform().set_parent(&s.parent.transform(), true); }}},
         {{30, R::Euler, {0, 0, 45}},
          {45, R::Euler, {0, 0, 67.5f}},
          {60, R::Euler, {0, 0, 90}},
          {60, R::LocalEuler, {0, 0, 60}}}},
        {"EasedMoveFollowsTheCurve",
         {},
         {{K::Move, {.x = 10}, {.time = 1, .ease = Ease::OutBounce}}},
         {},
         {{30, R::Position, {7.65625f, 0, 0}}, {60, R::Position, {10, 0, 0}}}},

        // --- the circular rule for rotation targets -------------------------------------------
        {"Rotate1080From0EndsAt720",
         {},
         {{K::Rotate, {.z = 1080}, {.time = 1}}},
         {},
         {{30, R::Euler, {0, 0, 360}}, {60, R::Euler, {0, 0, 720}}}},
        {"Rotate1080From359EndsAt720",
         [](Stage& s) {
             // The start is first brought into 0 to 360; a target more than half a turn from it is
             // then moved one full turn closer, once. Here 1080 is 721 away from 359 and becomes
             // 720, so halfway is (359 + 720) / 2 = 539.5.
             s.obj.transform().set_euler({0, 0, 359});
         },
         {{K::Rotate, {.z = 1080}, {.time = 1}}},
         {},
         {{30, R::Euler, {0, 0, 539.5f}}, {60, R::Euler, {0, 0, 720}}}},
        {"RotateMinus15000From5EndsAtMinus14640",
         [](Stage& s) {
             // Still only one turn is taken off, however far the target is: -15000 + 360 = -14640.
             s.obj.transform().set_euler({0, 0, 5});
         },
         {{K::Rotate, {.z = -15000}, {.time = 1}}},
         {},
         {{60, R::Euler, {0, 0, -14640}}}},
        {"RotateMinus1800From90EndsAtMinus1440",
         [](Stage& s) {
             s.obj.transform().set_euler({0, 0, 90});
         },
         {{K::Rotate, {.z = -1800}, {.time = 1}}},
         {},
         {{60, R::Euler, {0, 0, -1440}}}},
        {"RotateStartsFromTheAngleInTheFirstTurn",
         [](Stage& s) {
             // 370 counts as 10, so halfway to 20 is 15. Without that the object would turn back
             // through most of a circle.
             s.obj.transform().set_euler({0, 0, 370});
         },
         {{K::Rotate, {.z = 20}, {.time = 1}}},
         {},
         {{30, R::Euler, {0, 0, 15}}, {60, R::Euler, {0, 0, 20}}}},
        {"RotateFromANegativeAngleShiftsTheTargetUp",
         [](Stage& s) {
             // -90 counts as 270, and 0 is more than half a turn below that, so the target becomes
             // 360 and the angle rises through 315.
             s.obj.transform().set_euler({0, 0, -90});
         },
         {{K::Rotate, {.z = 0}, {.time = 1}}},
         {},
         {{30, R::Euler, {0, 0, 315}}, {60, R::Euler, {0, 0, 360}}}},

        // Exactly half a turn away is not more than half a turn: the target stays as asked.
        {"Rotate180From0GoesUpTo180",
         {},
         {{K::Rotate, {.z = 180}, {.time = 1}}},
         {},
         {{30, R::Euler, {0, 0, 90}}, {60, R::Euler, {0, 0, 180}}}},
        {"RotateMinus180From0GoesDownToMinus180",
         {},
         {{K::Rotate, {.z = -180}, {.time = 1}}},
         {},
         {{30, R::Euler, {0, 0, -90}}, {60, R::Euler, {0, 0, -180}}}},
        {"Rotate90From270GoesDownHalfATurn",
         [](Stage& s) {
             // 90 is exactly 180 away from 270, so it is not shifted to 450 and the angle falls
             // through 180.
             s.obj.transform().set_euler({0, 0, 270});
         },
         {{K::Rotate, {.z = 90}, {.time = 1}}},
         {},
         {{30, R::Euler, {0, 0, 180}}, {60, R::Euler, {0, 0, 90}}}},

        // --- duration, speed, delay -----------------------------------------------------------
        {"RotateBySpeedTakesAngleOverSpeed",
         {},
         {{K::Rotate, {.z = 10}, {.speed = 45, .on_complete = done}}},
         {},
         {{13, R::Euler, {0, 0, 9.75f}, 0, 1}, {14, R::Euler, {0, 0, 10}, 1, 0}}},
        {"MoveBySpeedTakesDistanceOverSpeed",
         {},
         {{K::Move, {.x = 3, .y = 4}, {.speed = 5, .on_complete = done}}},
         {},
         {{30, R::Position, {1.5f, 2, 0}},
          {59, R::Position, {2.95f, 3.93333f, 0}, 0},
          {60, R::Position, {3, 4, 0}, 1}}},
        {"SpeedMeasuresTheDistanceWhenTheDelayEnds",
         {},
         {{K::Move, {.x = 10}, {.speed = 5, .delay = 0.5f, .on_complete = done}}},
         {{15, [](Stage& s) { set_x(s, 5); }}},
         {{60, R::Position, {7.5f, 0, 0}},
          {89, R::Position, {9.91667f, 0, 0}, 0},
          {90, R::Position, {10, 0, 0}, 1}}},
        {"DelayHoldsTheTweenBack",
         {},
         {{K::Move, {.x = 6}, {.time = 1, .delay = 0.5f, .on_complete = done}}},
         {},
         {{30, R::Position, {0, 0, 0}, 0, 1},
          {60, R::Position, {3, 0, 0}},
          {89, R::Position, {5.9f, 0, 0}, 0},
          {90, R::Position, {6, 0, 0}, 1, 0}}},
        {"StartValuesAreTakenWhenTheDelayEnds",
         {},
         {{K::Move, {.x = 10}, {.time = 0.5f, .delay = 0.5f}}},
         {{15, [](Stage& s) { set_x(s, 4); }}},
         {{30, R::Position, {4, 0, 0}}, {45, R::Position, {7, 0, 0}}, {60, R::Position, {10, 0, 0}}}},
        {"RotationTargetIsResolvedWhenTheDelayEnds",
         {},
         {{K::Rotate, {.z = 0}, {.time = 0.5f, .delay = 0.5f}}},
         {{15, [](Stage& s) { s.obj.transform().set_euler({0, 0, 270}); }}},
         {{60, R::Euler, {0, 0, 360}}}},
        {"ZeroDurationSetsTheTargetAtOnce",
         {},
         {{K::Move, {.x = 5}, {.time = 0, .on_complete = done}}},
         {},
         {{0, R::Position, {5, 0, 0}, 0},
          {1, R::Position, {5, 0, 0}, 1, 0},
          {30, R::Position, {5, 0, 0}, 1}}},
        {"ZeroDurationAfterADelay",
         {},
         {{K::Scale, {.y = 2}, {.time = 0, .delay = 0.5f, .on_complete = done}}},
         {},
         {{29, R::Scale, {1, 1, 1}, 0}, {30, R::Scale, {1, 2, 1}, 1, 0}}},

        // --- loops and completions ------------------------------------------------------------
        {"RepeatCompletesAtEveryCycle",
         {},
         {{K::Move, {.x = 1}, {.time = 0.5f, .loop = Loop::Repeat, .on_complete = done}}},
         {},
         {{15, R::Position, {0.5f, 0, 0}, 0},
          {29, R::Position, {29.f / 30, 0, 0}, 0},
          {30, R::Position, {0, 0, 0}, 1},
          {45, R::Position, {0.5f, 0, 0}, 1},
          {60, R::Position, {0, 0, 0}, 2},
          {615, R::Position, {0.5f, 0, 0}, 20, 1}}},
        {"PingPongCompletesAtEveryHalfCycle",
         {},
         {{K::Move, {.x = 1}, {.time = 0.5f, .loop = Loop::PingPong, .on_complete = done}}},
         {},
         {{15, R::Position, {0.5f, 0, 0}, 0},
          {30, R::Position, {1, 0, 0}, 1},
          {40, R::Position, {2.f / 3, 0, 0}, 1},
          {60, R::Position, {0, 0, 0}, 2},
          {75, R::Position, {0.5f, 0, 0}, 2},
          {90, R::Position, {1, 0, 0}, 3, 1}}},
        {"PingPongEasesBothWays",
         {},
         {{K::Move, {.x = 1}, {.time = 1, .ease = Ease::OutSine, .loop = Loop::PingPong}}},
         {},
         {{30, R::Position, {0.70710678f, 0, 0}}, {90, R::Position, {1 - 0.70710678f, 0, 0}}}},
        {"EmptyCompletionNameCallsNothing",
         {},
         {{K::Move, {.x = 1}, {.time = 0.5f, .on_complete = ""}}},
         {},
         {{30, R::Position, {1, 0, 0}, 0, 0}}},
        {"UnknownCompletionNameCallsNothing",
         {},
         {{K::Move, {.x = 1}, {.time = 0.5f, .loop = Loop::PingPong, .on_complete = "nope"}}},
         {},
         {{30, R::Position, {1, 0, 0}, 0}, {60, R::Position, {0, 0, 0}, 0, 1}}},
        {"CompletionOnADestroyedTargetCallsNothing",
         {},
         {{K::Move, {.x = 1}, {.time = 0.5f, .on_complete = done}}},
         {{10, [](Stage& s) { s.world.destroy(s.listener); }}},
         {{30, R::Position, {1, 0, 0}, 0, 0}}},

        // --- pause, resume, stop, replace -----------------------------------------------------
        {"PauseAndResumeAllTweensOfOneObject",
         {},
         {{K::Move, {.x = 2}, {.time = 1, .on_complete = done}},
          {K::Scale, {.x = 3}, {.time = 1, .on_complete = done}},
          {K::Move, {.x = 1}, {.time = 1}, "other"}},
         {{15, pause}, {45, resume}},
         {{45, R::Position, {0.5f, 0, 0}},
          {45, R::Scale, {1.5f, 1, 1}},
          {30, R::Position, {0.5f, 0, 0}, -1, -1, "other"},
          {89, R::Position, {118.f / 60, 0, 0}, 0},
          {90, R::Position, {2, 0, 0}, 2, 0},
          {90, R::Scale, {3, 1, 1}}}},
        {"PauseHoldsTheDelay",
         {},
         {{K::Move, {.x = 1}, {.time = 0.5f, .delay = 0.5f}}},
         {{15, pause}, {45, resume}},
         {{60, R::Position, {0, 0, 0}},
          {75, R::Position, {0.5f, 0, 0}},
          {90, R::Position, {1, 0, 0}, -1, 0}}},
        {"StopEndsAllTweensOfOneObjectWhereTheyAre",
         {},
         {{K::Move, {.x = 2}, {.time = 1, .on_complete = done}},
          {K::Rotate, {.z = 90}, {.time = 1, .on_complete = done}},
          {K::Move, {.x = 1}, {.time = 2}, "other"}},
         {{15, [](Stage& s) { s.world.tweens().stop(s.obj); }}},
         {{16, R::Position, {0.5f, 0, 0}, 0, 1},
          {60, R::Position, {0.5f, 0, 0}, 0, 1},
          {60, R::Euler, {0, 0, 22.5f}},
          {60, R::Position, {0.5f, 0, 0}, -1, -1, "other"}}},
        {"NewTweenOfAKindReplacesTheOld",
         {},
         {{K::Move, {.x = 10}, {.time = 1, .on_complete = done}}},
         {{30, [](Stage& s) { s.start({K::Move, {.y = 5}, {.time = 0.5f, .on_complete = "done"}}); }}},
         {{30, R::Position, {5, 0, 0}, 0, 1},
          {60, R::Position, {5, 5, 0}, 1, 0},
          {90, R::Position, {5, 5, 0}, 1}}},
        {"NewTweenReplacesAPausedOneAndRuns",
         {},
         {{K::Move, {.x = 6}, {.time = 1}}, {K::Scale, {.x = 2}, {.time = 1}}},
         {{10, pause},
          {20, [](Stage& s) { s.start({K::Move, {.y = 2}, {.time = 0.5f, .on_complete = "done"}}); }}},
         {{35, R::Position, {1, 1, 0}, 0},
          {50, R::Position, {1, 2, 0}, 1},
          {50, R::Scale, {1 + 10.f / 60, 1, 1}, -1, 1}}},
    };
    return table;
}

// The parameter is an index into the table rather than a Case, which keeps the functions of a row
// out of the framework's hands.
struct TweenCase : ::testing::TestWithParam<std::size_t> {};

// Relative for large values and never below 2e-4: an expected 0 allows 0.0002, an expected 720
// allows 0.144, since float errors grow with the angle.
float tolerance(float expected) {
    return 2e-4f * std::max(1.f, std::abs(expected));
}

TEST_P(TweenCase, Plays) {
    const Case& c = cases()[GetParam()];
    Stage s;
    if (c.setup) c.setup(s);
    for (const Request& r : c.requests) s.start(r);
    int last = 0;
    // The run ends at the latest frame that has a check, so an action placed after that would
    // never be carried out.
    for (const Check& k : c.checks) last = std::max(last, k.frame);
    for (int frame = 0; frame <= last; ++frame) {
        // Frame 0 takes no step: its checks see what starting the tweens did by itself, such as a
        // zero duration setting its target at once.
        if (frame > 0) s.world.step(kDt);
        for (const Check& k : c.checks) {
            if (k.frame != frame) continue;
            SCOPED_TRACE("frame " + std::to_string(frame) + ", " + k.object);
            const Vec3 v = s.value(k.object, k.read);
            for (int a = 0; a < 3; ++a) EXPECT_NEAR(v[a], k.value[a], tolerance(k.value[a])) << "axis " << a;
            if (k.calls >= 0) {
                EXPECT_EQ(s.calls, k.calls);
            }
            if (k.running >= 0) {
                EXPECT_EQ(s.world.tweens().active_count(), static_cast<std::size_t>(k.running));
            }
        }
        for (const Action& a : c.actions)
            if (a.frame == frame) a.act(s);
    }
}

// Range leaves out its end, so the indexes run from 0 to size - 1 and a new row in the table
// becomes a test without further changes.
INSTANTIATE_TEST_SUITE_P(Table, TweenCase, ::testing::Range<std::size_t>(0, cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             // The row's name becomes part of the test's name, so it has to be
                             // unique and made of letters, digits and underscores.
                             return std::string(cases()[info.param].name);
                         });

// On "next" it sends its own object on to a second stop, under a completion name not seen before.
struct Chainer : Component {
    static constexpr std::string_view type_name = "TweenChainer";
    static void describe(Reflect<Chainer>& r) {
        r.method("next", &Chainer::next).method("arrived_at_the_second_stop", &Chainer::arrived);
    }
    int nexts = 0, arrivals = 0;
    void next() {
        ++nexts;
        // Runs while the first tween's completion is being sent, so the tween system gains an
        // entry in the middle of its own work. Only y is named, which leaves x at the 1 just
        // reached.
        tween(object(), TweenKind::Move, {.y = 1},
              {.time = 1, .on_complete = "arrived_at_the_second_stop", .target = object().ref()});
    }
    void arrived() { ++arrivals; }
};

void run(Stage& s, int frames) {
    for (int i = 0; i < frames; ++i) s.world.step(kDt);
}

// The completion is sent on to every component of the target, after the first one has started a
// tween under a new name: the name being sent must survive that.
TEST(Tweens, ACompletionStartsTheNextTweenOnTheSameObject) {
    Stage s;
    auto& chainer = s.obj.add<Chainer>();
    // Added after the Chainer so that the completion is still being passed on once the second
    // tween exists. It has no method "next", so it ignores the name.
    s.obj.add<Listener>();
    s.world.tweens().start(s.obj, TweenKind::Move, {.x = 1},
                           {.time = 1, .on_complete = "next", .target = s.obj.ref()});
    run(s, 60);
    EXPECT_EQ(chainer.nexts, 1);
    // The first move has ended by now, so the one found here must be the second, started from
    // within the completion.
    EXPECT_TRUE(s.world.tweens().has(s.obj, TweenKind::Move));
    run(s, 60);
    // The second move needs its own full 60 frames, and the first name must not be sent again.
    EXPECT_EQ(chainer.arrivals, 1);
    EXPECT_EQ(chainer.nexts, 1);
    EXPECT_EQ(s.obj.transform().position(), (Vec3{1, 1, 0}));
    EXPECT_EQ(s.world.tweens().active_count(), 0u);
}

// Destroying an object takes its tweens out of the middle of the array; the tweens moved into the
// freed places must still belong to their own objects.
TEST(Tweens, ADestroyedObjectsTweensGoAndTheOthersRunOn) {
    Stage s;
    auto& tweens = s.world.tweens();
    const TweenSpec spec{.time = 1, .on_complete = "done", .target = s.listener.ref()};
    // The object to be destroyed gets its three tweens first, so that the two of the others lie
    // behind them and have to move up.
    tweens.start(s.obj, TweenKind::Move, {.x = 5}, spec);
    tweens.start(s.obj, TweenKind::Scale, {.x = 5}, spec);
    tweens.start(s.obj, TweenKind::Rotate, {.z = 5}, spec);
    tweens.start(s.other, TweenKind::Move, {.x = 2}, spec);
    tweens.start(s.parent, TweenKind::Rotate, {.z = 90}, spec);
    run(s, 10);
    s.world.destroy(s.obj);
    // One step after the destruction brings the run to frame 11; of five tweens, the two on living
    // objects remain.
    run(s, 1);
    EXPECT_EQ(tweens.active_count(), 2u);
    EXPECT_TRUE(tweens.has(s.other, TweenKind::Move));
    EXPECT_TRUE(tweens.has(s.parent, TweenKind::Rotate));
    // Asks for the parent's kind on the wrong object: a moved tween filed under another owner
    // would show up here.
    EXPECT_FALSE(tweens.has(s.other, TweenKind::Rotate));
    tweens.pause(s.parent); // reaches the parent's tween in its new place, and only that one
    // 10 + 1 + 49 frames make the full second, so the move of "other" completes. It is the only
    // call, as the destroyed object's tweens never finish and the parent's is paused.
    run(s, 49);
    EXPECT_EQ(s.calls, 1);
    EXPECT_EQ(s.other.transform().position(), (Vec3{2, 0, 0}));
    // The rotation stopped where the pause at frame 11 found it, at 16.5 degrees, and the paused
    // tween is still counted as active.
    EXPECT_NEAR(s.parent.transform().euler().z, 90 * 11.f / 60, 1e-3);
    EXPECT_EQ(tweens.active_count(), 1u);
}

} // namespace
