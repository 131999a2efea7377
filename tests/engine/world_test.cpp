// The world's object model and the frame loop on tiny hand-built stages, stepped through the
// game's own frame loop.
#include "engine/button.hpp"
#include "engine/camera.hpp"
#include "engine/collider.hpp"
#include "engine/dump.hpp"
#include "engine/frame_loop.hpp"
#include "engine/sprite.hpp"
#include "engine/world.hpp"
#include "platform/headless/headless.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Delays below are counted in these frames: 0.1 s is 6 of them, 0.2 s is 12.
constexpr float kDt = 1.f / 60;

// Writes every call it receives into a shared log, so order and absence can be checked.
struct Probe : Component {
    static constexpr std::string_view type_name = "Probe";
    static void describe(Reflect<Probe>& r) {
        r.method("step1", &Probe::step1)
            .method("remove_me", &Probe::remove_me)
            .method("boom", &Probe::boom)
            .method("hush", &Probe::hush);
    }
    // Shared by all probes and dereferenced by note() without a check, so it must point at a live
    // log before the first Probe is added. Stage sets it in its constructor.
    static inline std::vector<std::string>* log = nullptr;
    // An entry is the object's name, a dot and the call, as in "a.awake". Two probes on one object
    // write the same entry, so they can be told only by counting.
    void note(const std::string& what) { log->push_back(object().name() + "." + what); }
    void awake() override { note("awake"); }
    void start() override { note("start"); }
    void update(float) override { note("update"); }
    void on_pointer_down() override { note("down"); }
    void on_pointer_drag() override { note("drag"); }
    void on_pointer_up() override { note("up"); }
    void on_pointer_cancel() override { note("cancel"); }
    bool takes_pointer() const override { return true; }
    void on_disable() override { note("disable"); }
    void on_destroy() override { note("destroy"); }
    void step1() { note("step1"); }
    void remove_me() { remove_self(); }
    // Drops this probe's own pending step1 from inside a timer call, for the case where both come
    // due in one frame.
    void hush() { cancel_invoke("step1"); }
    void boom() {
        note("before");
        // No test makes an object of this name, so the call does not return normally and "after"
        // stays out of the log.
        find("nowhere");
        note("after");
    }
};

// Wakes when a timer says so, and has no update of its own: the time alone never changes it.
struct Sleeper : Component {
    static constexpr std::string_view type_name = "Sleeper";
    static void describe(Reflect<Sleeper>& r) { r.method("wake", &Sleeper::wake); }
    void wake() { ++woken; }
    int woken = 0;
};

// Hands the loop frames of the given lengths and notes each present in the log; it sleeps as
// long as it is told to, up to `grant` seconds.
struct Frames : headless::Platform {
    std::vector<double> lengths;
    std::vector<std::string>* log = nullptr;
    // At zero rest() grants nothing whatever it is asked for, so a test that wants real sleeps
    // must raise it first.
    double grant = 0;
    // Keeps the lengths asked for, not those granted: asked for 3 with a grant of 1, it holds 3
    // while rest() returns 1.
    std::vector<double> told;
    double rest(double seconds) override {
        told.push_back(seconds);
        return std::min(seconds, grant);
    }
    void run_frames(const std::function<bool(double)>& frame) override {
        // The platform's clock moves on before the frame runs, so the frame sees the new time. A
        // false from the frame ends the run, with the remaining lengths unused.
        for (const double dt : lengths)
            if (advance(dt), !frame(dt)) return;
    }
    void present(const DrawList&) override {
        // The log is null until a test sets it, so draws stay out of the exact log comparisons
        // elsewhere.
        if (log) log->push_back("present");
    }
};

// The order of the members matters: the world is built on the platform and the loop on the world,
// and they are torn down in reverse. Each test gets a Stage of its own, so objects and log entries
// do not carry over.
struct Stage : ::testing::Test {
    std::vector<std::string> log; // outlives the world, whose end still reports destroys
    Frames platform;
    World world{platform};
    FrameLoop loop{world};

    Stage() {
        Probe::log = &log;
        // Gives pointer() a view to convert through. It is also the first root and counts as one
        // object with one component in the totals checked below.
        world.create("camera").add<Camera>();
    }
    // The collider is what a press can hit and the sprite's order ranks it among overlapping ones.
    // A box therefore holds two components before a test adds its own.
    Object& box(const std::string& name, Vec3 at, int order = 0) {
        Object& o = world.create(name);
        o.transform().set_position(at);
        o.add<Sprite>().order = order;
        o.add<BoxCollider>().size = {1, 1};
        return o;
    }
    void step() { loop.frame(kDt); }
    // Takes a world point and turns it into a screen point at the time of the call. The event is
    // only queued: nothing reacts until the next step().
    void pointer(InputEvent::Kind kind, Vec3 at) { platform.push({kind, world.world_to_screen(at), -1}); }
    bool logged(const std::string& entry) const {
        return std::find(log.begin(), log.end(), entry) != log.end();
    }
    long count(const std::string& entry) const { return std::count(log.begin(), log.end(), entry); }
};

} // namespace

TEST_F(Stage, LifecycleRunsAwakeAtOnceThenStartBeforeTheFirstUpdate) {
    world.create("a").add<Probe>();
    EXPECT_EQ(log, (std::vector<std::string>{"a.awake"}));
    step();
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"a.awake", "a.start", "a.update", "a.update"}));
}

TEST_F(Stage, RemovedComponentGetsNoFurtherCallsNotEvenTheRelease) {
    Object& piece = box("piece", {0, 0, 0});
    piece.add<Probe>();
    step();
    pointer(InputEvent::Kind::PointerDown, {0, 0, 0});
    step();
    EXPECT_TRUE(logged("piece.down"));
    EXPECT_TRUE(logged("piece.drag"));
    world.send(piece, "remove_me");
    // The component is out of reach at once, although its disable and destroy calls come only with
    // the next step.
    EXPECT_EQ(piece.get<Probe>(), nullptr) << "a removed component no longer counts";
    log.clear();
    step();
    pointer(InputEvent::Kind::PointerUp, {0, 0, 0});
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"piece.disable", "piece.destroy"}));
    // Only the probe went: the sprite and the collider from box() remain.
    EXPECT_EQ(piece.components().size(), 2u);
}

TEST_F(Stage, PressGoesToTheTopmostColliderAndDragsEveryFrameUntilRelease) {
    box("low", {0, 0, 0}, 1).add<Probe>();
    box("high", {0.2f, 0, 0}, 5).add<Probe>();
    step();
    // This point lies in both boxes: low reaches from -0.5 to 0.5 and high from -0.3 to 0.7, so
    // the sorting order alone decides.
    pointer(InputEvent::Kind::PointerDown, {0.1f, 0, 0});
    step();
    step();
    step();
    // Far off both boxes, yet the release still belongs to the object that took the press.
    pointer(InputEvent::Kind::PointerUp, {3, 3, 0});
    step();
    EXPECT_EQ(count("high.down"), 1);
    // The frame of the press drags once already and the two frames after it once each; the frame
    // of the release adds none.
    EXPECT_EQ(count("high.drag"), 3);
    EXPECT_EQ(count("high.up"), 1);
    EXPECT_FALSE(logged("low.down"));
}

TEST_F(Stage, ASecondFingerCannotGrabASecondPiece) {
    box("a", {-2, 0, 0}).add<Probe>();
    box("b", {2, 0, 0}).add<Probe>();
    step();
    // Three events in one frame, told apart by the last field: finger 1 presses a, then finger 2
    // presses and lifts on b. The lift must not end the hold of finger 1, so a gets no "up".
    platform.push({InputEvent::Kind::PointerDown, world.world_to_screen({-2, 0, 0}), 1});
    platform.push({InputEvent::Kind::PointerDown, world.world_to_screen({2, 0, 0}), 2});
    platform.push({InputEvent::Kind::PointerUp, world.world_to_screen({2, 0, 0}), 2});
    step();
    EXPECT_TRUE(logged("a.down"));
    EXPECT_FALSE(logged("b.down"));
    EXPECT_FALSE(logged("a.up"));
}

TEST_F(Stage, ButtonFiresOnReleaseOverItselfOnlyWhileEnabled) {
    Object& target = world.create("target");
    target.add<Probe>();
    Object& b = box("button", {0, 0, 0});
    auto& button = b.add<Button>();
    button.target = target.ref();
    button.method = "step1";
    step();
    // Presses at the button's centre each time and varies only the release. Press and release fall
    // in separate frames, so the button has to remember the press between them. At x = 4 the
    // release is well clear of the 1 wide box.
    const auto click = [&](Vec3 release_at) {
        pointer(InputEvent::Kind::PointerDown, {0, 0, 0});
        step();
        pointer(InputEvent::Kind::PointerUp, release_at);
        step();
    };
    click({0, 0, 0});
    EXPECT_EQ(count("target.step1"), 1);
    click({4, 0, 0});
    EXPECT_EQ(count("target.step1"), 1) << "released off the button";
    button.set_enabled(false);
    click({0, 0, 0});
    EXPECT_EQ(count("target.step1"), 1) << "a disabled button ignores taps";
}

TEST_F(Stage, ByNameCallsReachEveryComponentThatHasTheMethod) {
    Object& o = world.create("o");
    o.add<Probe>();
    o.add<Probe>();
    EXPECT_TRUE(world.send(o, "step1"));
    EXPECT_EQ(count("o.step1"), 2);
    EXPECT_FALSE(world.send(o, ""));
    EXPECT_FALSE(world.send(o, "Step1")) << "names are case-sensitive";
    EXPECT_EQ(count("o.step1"), 2);
}

TEST_F(Stage, AMissingObjectStopsOnlyTheStepThatNeedsIt) {
    Object& o = world.create("o");
    o.add<Probe>();
    world.send(o, "boom");
    // The failed call before it must leave the component able to answer the next one.
    world.send(o, "step1");
    EXPECT_TRUE(logged("o.before"));
    EXPECT_FALSE(logged("o.after"));
    EXPECT_TRUE(logged("o.step1"));
}

TEST_F(Stage, TimersFireOnTheFrameTheyComeDueInTheOrderTheyWereSet) {
    Object& o = world.create("o");
    auto& p = o.add<Probe>();
    world.invoke(p, "step1", 0.1f);
    // Due at the same moment as step1 but set after it. Run in the other order, the probe would be
    // gone before its step1 was logged.
    world.invoke(p, "remove_me", 0.1f);
    // Comes due first, with no method to answer it. It must neither disturb the timers after it
    // nor stay in the list, which the final count of zero checks.
    world.invoke(p, "nothing_by_this_name", 0.05f);
    // Five frames make about 0.083 s, still short of 0.1.
    for (int i = 0; i < 5; ++i) step();
    EXPECT_FALSE(logged("o.step1"));
    step(); // 6 frames = 0.1 s
    EXPECT_TRUE(logged("o.step1"));
    step();
    EXPECT_EQ(o.get<Probe>(), nullptr);
    EXPECT_EQ(world.timer_count(), 0u);
}

TEST_F(Stage, InvocationsAreCancelledAndAskedAfterByTargetAndName) {
    Object& o = world.create("o");
    auto& p = o.add<Probe>();
    auto& other = world.create("other").add<Probe>();
    world.invoke(p, "step1", 0.1f);
    // A second timer under the same name, due later, so the single cancel below has to take both
    // and not just the first it finds.
    world.invoke(p, "step1", 0.3f);
    world.invoke(p, "remove_me", 0.2f);
    world.invoke(other, "step1", 0.1f);
    EXPECT_TRUE(world.scheduler().scheduled(p, "step1"));
    world.scheduler().cancel(p, "step1");
    EXPECT_FALSE(world.scheduler().scheduled(p, "step1"));
    EXPECT_TRUE(world.scheduler().scheduled(p, "remove_me")) << "another name stays";
    EXPECT_TRUE(world.scheduler().scheduled(other, "step1")) << "another target stays";
    // Thirty frames are 0.5 s, past the latest of the delays at 0.3, so a timer that had survived
    // the cancel would have shown itself.
    for (int i = 0; i < 30; ++i) step();
    EXPECT_FALSE(logged("o.step1"));
    EXPECT_TRUE(logged("other.step1"));
    // The timer for remove_me was left alone and fired at 0.2 s, which took the probe off its
    // object.
    EXPECT_EQ(o.get<Probe>(), nullptr);

    // One due in the same frame as the call that cancels it, and set after it, stays silent.
    auto& q = world.create("q").add<Probe>();
    world.invoke(q, "hush", 0.1f);
    // By the time hush runs, this timer is due as well. A loop that settled beforehand which calls
    // to make would still log step1, so the cancel has to count within the frame.
    world.invoke(q, "step1", 0.1f);
    for (int i = 0; i < 10; ++i) step();
    EXPECT_FALSE(logged("q.step1"));
    EXPECT_EQ(world.timer_count(), 0u);
}

namespace {
struct Waiter : Component {
    static constexpr std::string_view type_name = "Waiter";
    std::vector<double> ticks;
    // Notes the time before each wait, so three ticks give two gaps to measure. After the third
    // tick it still waits once more, and so ends about 0.6 s after it began.
    Routine run() {
        for (int i = 0; i < 3; ++i) {
            ticks.push_back(world().time());
            co_await wait(0.2f);
        }
    }
    void start() override { start_routine(run()); }
};
} // namespace

TEST_F(Stage, RoutinesResumeOnTheFirstFrameAfterTheirWaitAndEndWithTheirComponent) {
    Object& o = world.create("o");
    auto& w = o.add<Waiter>();
    // Forty frames are about 0.67 s, enough for three waits of 0.2 s and the end of the routine.
    for (int i = 0; i < 40; ++i) step();
    ASSERT_EQ(w.ticks.size(), 3u);
    EXPECT_NEAR(w.ticks[1] - w.ticks[0], 0.2, 1e-6);
    EXPECT_NEAR(w.ticks[2] - w.ticks[1], 0.2, 1e-6);
    EXPECT_EQ(world.routine_count(), 0u);

    auto& again = o.add<Waiter>();
    step();
    EXPECT_EQ(world.routine_count(), 1u);
    // The routine is in the middle of a wait here. Removing its component must end it with the
    // next step, not leave it to resume on something that is gone.
    world.remove(again);
    step();
    EXPECT_EQ(world.routine_count(), 0u);
}

namespace {
// Switches its object `other` on in its first update.
struct Waker : Component {
    static constexpr std::string_view type_name = "Waker";
    Ref other;
    bool woke = false;
    void update(float) override {
        // The exchange lets this happen once for each time woke is false, so a test can point
        // other at another object, clear woke and use the same waker again.
        if (!std::exchange(woke, true)) other->set_active(true);
    }
};
} // namespace

TEST_F(Stage, AnObjectSwitchedOnDuringAnotherUpdateStartsBeforeItsFirstUpdate) {
    // One sleeper comes before the waker in the frame's order, one after it.
    Object& before = world.create("before");
    before.add<Probe>();
    before.set_active(false);
    Waker& waker = world.create("waker").add<Waker>();
    // The harder case: its place in the update order is still to come when the waker switches it
    // on, so it could be updated in that same frame without having started.
    Object& after = world.create("after");
    after.add<Probe>();
    after.set_active(false);
    waker.other = before.ref();
    step();
    waker.woke = false;
    waker.other = after.ref();
    step();
    for (int i = 0; i < 2; ++i) step();
    // Each starts on the frame after it was switched on, then updates every frame.
    for (const auto& [name, updates] : {std::pair<std::string, int>{"before", 3}, {"after", 2}}) {
        const auto start = std::find(log.begin(), log.end(), name + ".start");
        const auto update = std::find(log.begin(), log.end(), name + ".update");
        ASSERT_NE(start, log.end()) << name << " never started";
        EXPECT_LT(start, update) << name << " was updated before it started";
        // Four frames in all. "before" is switched on in the first and updates in the second,
        // third and fourth; "after" is switched on in the second and updates in the third and
        // fourth.
        EXPECT_EQ(count(name + ".update"), updates) << name;
    }
}

TEST_F(Stage, FindIsExactCaseSensitiveAndSkipsInactiveObjects) {
    Object& parent = world.create("parent");
    Object& child = world.create("Chr", &parent.transform());
    world.create("chr");
    EXPECT_EQ(world.find("Chr"), &child);
    // The child's own switch is untouched; being under an inactive parent is enough to hide it
    // from find.
    parent.set_active(false);
    EXPECT_EQ(world.find("Chr"), nullptr);
    EXPECT_NE(world.find("chr"), nullptr);
    EXPECT_EQ(world.find("ch"), nullptr);
}

TEST_F(Stage, ReparentingKeepsTheWorldPositionUnderAScaledTurnedParent) {
    Object& parent = world.create("parent");
    parent.transform().set_position({2, 1, 0});
    parent.transform().set_local_scale({2, 0.5f, 1});
    parent.transform().set_local_euler({0, 0, 90});
    Object& piece = world.create("piece");
    piece.transform().set_position({-1, 3, 0});
    // The local position has to undo the parent's turn and scale. The piece lies (-3, 2) from the
    // parent; turned back by 90 degrees counter-clockwise that is (2, 3), and divided by the scale
    // (2, 0.5) it is (1, 6).
    piece.transform().set_parent(&parent.transform());
    const Vec3 p = piece.transform().position();
    EXPECT_NEAR(p.x, -1, 1e-5);
    EXPECT_NEAR(p.y, 3, 1e-5);
    EXPECT_NEAR(piece.transform().euler().z, 0, 1e-5);
    EXPECT_EQ(&parent.transform().child(0), &piece.transform());
    EXPECT_NEAR(piece.transform().lossy_scale().x, 1, 1e-5);
}

TEST_F(Stage, DestroyIsDeferredAndHandlesReadEmptyAfterwards) {
    Object& o = world.create("o");
    o.add<Probe>();
    // Never passed to destroy itself, so its end below shows that a parent takes its children
    // along.
    world.create("child", &o.transform()).add<Probe>();
    const Ref ref = o.ref();
    world.destroy(o);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(world.find("child"), nullptr);
    EXPECT_TRUE(logged("child.destroy"));
    EXPECT_TRUE(logged("o.destroy"));
    // The handle still reads full until the frame ends, but a doomed object gets no update in that
    // last frame.
    EXPECT_FALSE(logged("o.update"));
}

TEST_F(Stage, SceneLoadsAtTheEndOfTheFrameAndKeepsMarkedObjects) {
    int loads = 0;
    world.set_scene_source([&](World& w, int index) {
        ++loads;
        w.create("scene" + std::to_string(index)).add<Probe>();
    });
    world.load_scene_now(0);
    Object& music = world.create("music");
    world.keep_across_loads(music);
    step();
    // Only asks for the load: scene0 can still be found until the step below reaches its end.
    world.load_scene(1);
    EXPECT_NE(world.find("scene0"), nullptr);
    step();
    EXPECT_EQ(world.scene_index(), 1);
    EXPECT_EQ(world.find("scene0"), nullptr);
    EXPECT_NE(world.find("scene1"), nullptr);
    EXPECT_EQ(world.find("music"), &music);
    EXPECT_FALSE(logged("scene1.update")) << "the new scene starts before its first update, next frame";
    step();
    EXPECT_TRUE(logged("scene1.start"));
    EXPECT_EQ(loads, 2);
}

TEST_F(Stage, DeactivatingCallsOnDisableAndStopsUpdates) {
    Object& o = world.create("o");
    o.add<Probe>();
    step();
    log.clear();
    o.set_active(false);
    step();
    // The whole log is compared, so one stray update or a second disable would fail as well.
    EXPECT_EQ(log, (std::vector<std::string>{"o.disable"}));
}

TEST_F(Stage, AModalSubtreeAloneRunsWhileTheRestStandsStill) {
    // Order 10 against the close box's 0 at the same spot: by sorting order alone the game would
    // take the press. The overlay has to lift the card's subtree above it.
    Object& game = box("game", {0, 0, 0}, 10);
    game.add<Probe>();
    Object& card = world.create("card");
    world.set_overlay(card);
    Object& close = box("close", {0, 0, 0}, 0);
    close.transform().set_parent(&card.transform());
    close.add<Probe>();
    step();
    const double t = world.time();
    world.set_modal(&card);
    log.clear();
    pointer(InputEvent::Kind::PointerDown, {0, 0, 0});
    step();
    // Compared exactly, since under a modal layer the stage's clock must not move at all.
    EXPECT_EQ(world.time(), t);
    EXPECT_TRUE(logged("close.down")) << "the card is above the stage";
    EXPECT_FALSE(logged("game.update"));
    world.set_modal(nullptr);
    step();
    EXPECT_TRUE(logged("game.update"));
}

namespace {
// Switches its partner off in its own start, as a scene script disables a button it will need.
struct Disabler : Component {
    static constexpr std::string_view type_name = "Disabler";
    // Must be set before the first step, because start() dereferences it unchecked.
    Component* partner = nullptr;
    void start() override { partner->set_enabled(false); }
};
} // namespace

TEST_F(Stage, AComponentSwitchedOffBeforeItsStartStartsOnceSwitchedOnAgain) {
    // Made before o so that its start comes first and switches the probe off while the probe's own
    // start is still pending in the same frame.
    Object& script = world.create("script");
    auto& d = script.add<Disabler>();
    Object& o = world.create("o");
    auto& probe = o.add<Probe>();
    d.partner = &probe;
    step();
    EXPECT_FALSE(probe.started());
    probe.set_enabled(true);
    step();
    EXPECT_TRUE(probe.started());
    EXPECT_TRUE(logged("o.start"));
}

TEST_F(Stage, AComponentAddedWhileItsObjectIsHeldWaitsForAPressOfItsOwn) {
    Object& o = box("o", {0, 0, 0});
    step();
    pointer(InputEvent::Kind::PointerDown, {0, 0, 0});
    step();
    // The object is already held here, but the probe never saw the press. Passing it the drag or
    // the release would give it the end of a gesture it knows no beginning of.
    o.add<Probe>();
    step();
    pointer(InputEvent::Kind::PointerUp, {0, 0, 0});
    step();
    EXPECT_FALSE(logged("o.drag"));
    EXPECT_FALSE(logged("o.up"));
    pointer(InputEvent::Kind::PointerDown, {0, 0, 0});
    step();
    EXPECT_TRUE(logged("o.down"));
    EXPECT_TRUE(logged("o.drag"));
}

namespace {
// In its on_destroy, makes a child under its own doomed object, as a script might spawn an effect.
struct Spawner : Component {
    static constexpr std::string_view type_name = "Spawner";
    // Adds to the tree while that very part of it is being torn down, so the teardown has to pick
    // up children that were not there when it began.
    void on_destroy() override { world().create("late", &transform()).add<Probe>(); }
};
} // namespace

TEST_F(Stage, ObjectsDestroyedTogetherEachGoOnceChildrenFirst) {
    Object& parent = world.create("parent");
    parent.add<Probe>();
    Object& child = world.create("child", &parent.transform());
    child.add<Probe>();
    world.create("grandchild", &child.transform()).add<Probe>();
    Object& other = world.create("other");
    other.add<Probe>();
    step();
    log.clear();
    // The parent first: the child and grandchild are already gone when their own turn comes.
    world.destroy(parent);
    world.destroy(child);
    world.destroy(other);
    step();
    std::erase(log, "grandchild.update"); // its parent's destroy is not its own
    // Each object is disabled and then destroyed before its parent's turn. The child is doomed
    // twice, through its parent and by its own call, yet shows up once.
    EXPECT_EQ(log, (std::vector<std::string>{"grandchild.disable", "grandchild.destroy", "child.disable",
                                             "child.destroy", "parent.disable", "parent.destroy",
                                             "other.disable", "other.destroy"}));
    EXPECT_EQ(world.object_count(), 1u); // the camera
    EXPECT_EQ(world.component_count(), 1u);
}

TEST_F(Stage, AChildMadeDuringTeardownGoesWithItsParent) {
    Object& o = world.create("o");
    o.add<Spawner>();
    world.create("keep").add<Probe>();
    step();
    world.destroy(o);
    step();
    EXPECT_EQ(world.find("late"), nullptr);
    EXPECT_TRUE(logged("late.destroy"));
    // The camera and "keep" are left; the spawner's object and its late child are both gone.
    EXPECT_EQ(world.object_count(), 2u);
    step(); // nothing left pointing at the freed objects
    EXPECT_TRUE(logged("keep.update"));
}

TEST_F(Stage, AChainTensOfThousandsDeepIsTornDownAndDumped) {
    // Null makes the first object a root; each one after it hangs under the one before, giving a
    // single chain 50000 deep.
    Transform* parent = nullptr;
    for (int i = 0; i < 50000; ++i) {
        Object& o = world.create("n" + std::to_string(i), parent);
        o.transform().set_local_position({1, 0, 0});
        parent = &o.transform();
    }
    // Each link adds 1 along x. A walk that called itself once per link could exhaust the stack at
    // this depth, here as well as in the dump and the teardown.
    EXPECT_NEAR(parent->position().x, 50000, 1);
    const std::string dump = dump_world(world);
    EXPECT_NE(
        dump.find(
            R"("name":"n49999","active":true,"active_in_hierarchy":true,"parent":"n49998","position":[50000.0,)"),
        std::string::npos);
    // The camera is the first root, so index 1 is n0, the top of the chain.
    world.destroy(*world.roots()[1]);
    step();
    EXPECT_EQ(world.object_count(), 1u);
}

// Put away, the world hears nothing but the way back: a press is dropped, and the finger that
// held a piece is cancelled, letting go of it when the game is back, not before.
TEST_F(Stage, WhileSuspendedInputIsSetAsideAndTheHeldPressIsCancelledAtTheResume) {
    // Recording is turned on before the pause so that the lines written for it can be counted at
    // the end.
    world.trace().record(true);
    box("held", {-2, 0, 0}).add<Probe>();
    box("other", {2, 0, 0}).add<Probe>();
    step();
    pointer(InputEvent::Kind::PointerDown, {-2, 0, 0});
    step();
    const double at = world.time();
    platform.push({InputEvent::Kind::Suspend, {}, -1});
    platform.push({InputEvent::Kind::Suspend, {}, -1}); // minimised and out of focus: one pause
    // Cleared before the first suspended frame, so that even this frame is held to silence.
    log.clear();
    step();
    pointer(InputEvent::Kind::PointerUp, {-2, 0, 0});
    step();
    pointer(InputEvent::Kind::PointerDown, {2, 0, 0});
    pointer(InputEvent::Kind::PointerUp, {2, 0, 0});
    step();
    // The front of the log is read only if the check fails, and then there is an entry to show.
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_EQ(world.time(), at);
    EXPECT_TRUE(world.suspended());
    platform.push({InputEvent::Kind::Resume, {}, -1});
    step();
    EXPECT_EQ(count("held.cancel"), 1);
    EXPECT_FALSE(logged("held.up")) << "a release is a lift over the object, and this one came while away";
    EXPECT_FALSE(logged("other.down"));
    EXPECT_FALSE(world.pointer_held());
    // The clock goes on by one ordinary step; the three frames spent away are not made up for.
    EXPECT_NEAR(world.time(), at + kDt, 1e-9);
    const auto& lines = world.trace().lines();
    // Two suspends and one resume leave two lines: the repeated suspend is not written, and a
    // single resume is enough to end the pause.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(R"("ev":"suspend")"), std::string::npos);
    EXPECT_NE(lines[1].find(R"("ev":"resume")"), std::string::npos);
}

// One frame, in the order the game keeps: the run's hook, input, the drag of the held pointer,
// pending starts, updates (none for an object already destroyed), due timers, tweens (and
// their completions), the end of the frame, then the draw and the hook after it.
TEST_F(Stage, AFrameRunsInItsOrderAndIsDrawnBeforeTheHookAfterIt) {
    Object& a = box("a", {0, 0, 0});
    a.add<Probe>();
    Object& timed = world.create("timer");
    world.invoke(timed.add<Probe>(), "step1", 0);
    Object& tweened = world.create("tween");
    tweened.add<Probe>();
    // The tween lasts exactly one frame, so it starts, finishes and calls step1 on its target
    // within the next step.
    const auto move = [&](float x) {
        TweenSpec spec;
        spec.time = kDt;
        spec.on_complete = "step1";
        spec.target = tweened.ref();
        world.tweens().start(tweened, TweenKind::Move, {x, {}, {}}, spec);
    };
    move(1);
    Object& doomed = world.create("doomed");
    doomed.add<Probe>();
    step(); // everything has started
    Object& fresh = world.create("fresh");
    fresh.add<Probe>();
    // The first step used up the earlier timer and tween, so both are set again to fall in the
    // frame that is checked.
    world.invoke(*timed.get<Probe>(), "step1", 0);
    move(2);
    world.destroy(doomed);
    pointer(InputEvent::Kind::PointerDown, {0, 0, 0});
    platform.log = &log;
    // The comma logs first and then yields true, which lets the frame go on.
    loop.before_step = [&] { return log.push_back("before"), true; };
    loop.after_step = [&] { return log.push_back("after"), true; };
    log.clear();
    step();
    // "fresh" is the last in the tree, yet its start comes before a.update: pending starts are
    // finished before the first update. "doomed" appears only in its teardown.
    const std::vector<std::string> expected = {
        "before",         "a.down",         "a.drag",       "fresh.start", "a.update",
        "timer.update",   "tween.update",   "fresh.update", "timer.step1", "tween.step1",
        "doomed.disable", "doomed.destroy", "present",      "after"};
    EXPECT_EQ(log, expected);
}

// A stall of the platform's clock is not a leap in the story: a frame steps at most a tenth of
// a second, and a hook or the game's quit ends the run.
TEST_F(Stage, AFrameStepsAtMostATenthOfASecondAndAHookOrAQuitEndsTheRun) {
    // The 5.0 and 0.25 are cut to 0.1, while 0.1 itself and the shorter lengths pass unchanged.
    platform.lengths = {1.0 / 60, 5.0, 0.25, 0.1, 0.05};
    std::vector<double> times;
    loop.after_step = [&] { return times.push_back(world.time()), true; };
    loop.run();
    ASSERT_EQ(times.size(), 5u);
    const double steps[] = {1.0 / 60, 0.1, 0.1, 0.1, 0.05};
    double at = 0;
    // The variable at gathers the steps so far: about 0.017, 0.117, 0.217, 0.317 and 0.367. The
    // check evaluates each argument once, so adding inside it is sound.
    for (std::size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], at += steps[i], 1e-5) << "frame " << i;

    int frames = 0;
    loop.after_step = {};
    // Gives true, true, then false, so two frames step and the third is counted but not run.
    loop.before_step = [&] { return ++frames < 3; };
    loop.run();
    EXPECT_EQ(frames, 3) << "the third frame's hook ends the run before it steps";
    loop.before_step = [&] {
        if (++frames == 5) world.quit();
        return true;
    };
    frames = 0;
    loop.run();
    EXPECT_EQ(frames, 5) << "the run ends with the frame that quits";
}

// Between colliders of one sorting order the nearest (smallest z) takes the press, whichever
// came first in the tree; at one depth the later one does; a higher order beats any depth.
TEST_F(Stage, AmongEqualOrdersTheNearestTakesThePressThenTheLaterInTheTree) {
    struct Case {
        const char* name;
        float first_z, later_z;
        int first_order, later_order;
        const char* winner; // "first" or "later"
    };
    // In the last row the later box is much nearer, at z -5 against 0, but its order of 1 loses to
    // 2.
    const Case cases[] = {
        {"nearer first", -1, 0, 0, 0, "first"},
        {"nearer later", 0, -1, 0, 0, "later"},
        {"one depth", 0, 0, 0, 0, "later"},
        {"order over depth", 0, -5, 2, 1, "first"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Boxes of earlier cases stay in the world, so each case gets a column of its own at x =
        // -4, -1, 2 and 5, too far apart for the 1 wide boxes to meet.
        const float x = 3.f * static_cast<float>(i) - 4;
        // The log is not cleared between cases either; the number keeps their entries apart.
        const std::string tag = std::to_string(i);
        box("first" + tag, {x, 0, c.first_z}, c.first_order).add<Probe>();
        box("later" + tag, {x + 0.2f, 0, c.later_z}, c.later_order).add<Probe>();
        step();
        // Inside both boxes: the first reaches from x - 0.5 to x + 0.5, the later from x - 0.3 to
        // x + 0.7.
        pointer(InputEvent::Kind::PointerDown, {x + 0.1f, 0, 0});
        step();
        pointer(InputEvent::Kind::PointerUp, {x + 0.1f, 0, 0});
        step();
        // Made a string first so that the text is compared and not two pointers.
        const std::string loser = std::string(c.winner) == "first" ? "later" : "first";
        EXPECT_TRUE(logged(c.winner + tag + ".down")) << c.name;
        EXPECT_FALSE(logged(loser + tag + ".down")) << c.name;
    }
}

// What the world may say of the time ahead: only the clock's own next event counts while nothing
// moves, anything moving or an update that says nothing keeps it busy, and a modal layer holds the
// stage's clock.
TEST_F(Stage, AStillWorldSaysHowLongItStaysSo) {
    Object& o = world.create("sleeper");
    Sleeper& sleeper = o.add<Sleeper>();
    world.step(kDt);
    EXPECT_EQ(world.quiet_for(), Component::kForever) << "nothing waits for the clock";
    world.invoke(sleeper, "wake", 2);
    EXPECT_NEAR(world.quiet_for(), 2, 1e-5);
    TweenSpec later;
    later.time = 1;
    // Half a second is nearer than the 2 s timer, so the answer drops to the earlier of the two.
    later.delay = 0.5f;
    world.tweens().start(o, TweenKind::Move, {1.f, {}, {}}, later);
    EXPECT_NEAR(world.quiet_for(), 0.5, 1e-5) << "a tween's delay";
    // Past the delay by 0.1 s, so the tween is under way. The world takes the full 0.6; the limit
    // of a tenth belongs to the frame loop.
    world.step(0.6f);
    EXPECT_EQ(world.quiet_for(), 0) << "the tween runs";
    world.tweens().stop(o);
    EXPECT_NEAR(world.quiet_for(), 2 - 0.6, 1e-5);

    Object& modal = world.create("card");
    // The timer still has 1.4 s to go, but its clock stands still, and the card has nothing of its
    // own that waits.
    world.set_modal(&modal);
    EXPECT_EQ(world.quiet_for(), Component::kForever) << "the stage's timers wait behind the card";
    world.set_modal(nullptr);

    world.create("probe").add<Probe>();
    world.step(kDt);
    EXPECT_EQ(world.quiet_for(), 0) << "a class with an update of its own that says nothing";
}

// The frame loop tells the platform after a frame that only let time pass, and the frame after a
// sleep steps the world by all of it: the timer comes due on time, however long the sleep.
TEST_F(Stage, AFrameAfterARestStepsTheWholeRest) {
    Sleeper& sleeper = world.create("sleeper").add<Sleeper>();
    world.invoke(sleeper, "wake", 3);
    // More than the 3 s timer can ask for, so the rest is granted in full.
    platform.grant = 5;
    // The third length is what is left of the 3 s after two frames, about 2.967, and brings the
    // clock to the moment the timer is due.
    platform.lengths = {kDt, kDt, 3 - 2 * kDt, kDt};
    std::vector<bool> stirred;
    loop.after_step = [&] { return stirred.push_back(world.stirred()), true; };
    loop.run();
    ASSERT_EQ(platform.told.size(), 4u);
    EXPECT_EQ(platform.told[0], 0) << "the first frame started the sleeper";
    EXPECT_NEAR(platform.told[1], 3 - 2 * kDt, 1e-4);
    // Cut to 0.1 s like an ordinary long frame, the third would have left the timer waiting.
    EXPECT_EQ(sleeper.woken, 1) << "the long frame stepped the whole rest, not a tenth of a second";
    EXPECT_NEAR(world.time(), 3 + kDt, 1e-4);
    // The sleeper starts in the first frame and wakes in the third; in the other two only time
    // passes.
    EXPECT_EQ(stirred, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(platform.told[3], Component::kForever);
}
