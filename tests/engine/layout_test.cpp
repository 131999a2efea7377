// Layouts: broken files are refused whole with a message that points into them, a good file
// becomes exactly the scene it describes, and every shipped layout checks out.
#include "engine/animator.hpp"
#include "engine/button.hpp"
#include "engine/camera.hpp"
#include "engine/layout.hpp"
#include "engine/sprite.hpp"
#include "engine/text.hpp"
#include "engine/types.hpp"
#include "game/register.hpp"
#include "platform/headless/headless.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace {

// The slash at the end matters: file names are appended as they are. The folder's own path also
// serves below as a case of something that cannot be read.
const std::string kData = STORYGAME_SOURCE_DIR "/tests/data/layouts/";

enum class Mood { Calm, Busy };

// One field of every kind, and a log of awakes, starts and calls.
struct LayoutProbe : Component {
    static constexpr std::string_view type_name = "LayoutProbe";
    static void describe(Reflect<LayoutProbe>& r) {
        // The names here are the keys a layout may use for this type. seen_in_awake is left out,
        // so its value can come from awake alone.
        r.field("flag", &LayoutProbe::flag)
            .field("count", &LayoutProbe::count)
            .field("speed", &LayoutProbe::speed)
            .field("label", &LayoutProbe::label)
            .field("size", &LayoutProbe::size)
            .field("offset", &LayoutProbe::offset)
            .field("tint", &LayoutProbe::tint)
            .field("other", &LayoutProbe::other)
            .enum_field("mood", &LayoutProbe::mood, {{"Calm", 0}, {"Busy", 1}})
            .field("names", &LayoutProbe::names)
            .field("hide", &LayoutProbe::hide)
            .method("ping", &LayoutProbe::ping);
    }
    // Shared by all probes, so it shows the order of calls across objects. It outlives a test,
    // which is why the fixture clears it.
    static inline std::vector<std::string> log;
    void awake() override {
        // The entry is written before hide acts, so anything that hiding another object sets off
        // is logged after this awake.
        log.push_back(object().name() + ".awake");
        // What a controller's awake would see of an object made after its own.
        if (other) seen_in_awake = other->require<LayoutProbe>().label;
        if (hide) hide->set_active(false); // as a controller hides its panel at the start
    }
    // Logged so that a test can tell when the call did not come: an object hidden before its awake
    // leaves no entry.
    void on_disable() override { log.push_back(object().name() + ".disable"); }
    void start() override { log.push_back(object().name() + ".start"); }
    void ping() { log.push_back(object().name() + ".ping"); }

    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    Vec2 size;
    Vec3 offset;
    Color tint;
    Ref other;
    Mood mood = Mood::Calm;
    Strings names;
    Ref hide;
    std::string seen_in_awake;
};

struct Layouts : ::testing::Test {
    // Must stay above world, which is built from it and takes its input from it. Members are
    // destroyed in reverse order, so the world goes first.
    headless::Platform platform;
    World world{platform};
    Layouts() {
        types().add<LayoutProbe>();
        LayoutProbe::log.clear();
    }
    void step() { world.step(1.f / 60); }
    // Press and lift go into two separate steps, so the button sees a press that lasts across a
    // frame. The screen position is worked out once, before the first step, so an object that
    // moved in between would get the lift at its old place.
    void tap(const std::string& name) {
        const Vec2 at = world.world_to_screen(world.require(name).transform().position());
        platform.push({InputEvent::Kind::PointerDown, at, -1});
        step();
        platform.push({InputEvent::Kind::PointerUp, at, -1});
        step();
    }
    LayoutProbe& probe(const std::string& name) { return world.require(name).require<LayoutProbe>(); }
};

// Turning goes through sines and cosines, so a quarter turn can miss whole numbers by a rounding
// error; 1e-5 allows for it.
void expect_near(Vec3 got, Vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

struct Broken {
    const char* file;
    const char* pointer; // "" for the top level of the file
    const char* says;
};

// One file per kind of mistake; each holds that one mistake only.
const Broken kBroken[] = {
    {"invalid_json.json", "", "invalid JSON: parse error at line 3, column"},
    {"top_level_key.json", "/camera", "unknown key 'camera'"},
    {"no_objects.json", "", "missing \"objects\""},
    {"object_key.json", "/objects/0/colour", "unknown key 'colour'"},
    {"nameless.json", "/objects/0/children/1", "an object needs a \"name\""},
    {"empty_name.json", "/objects/0/name", "the name is empty"},
    {"transform_type.json", "/objects/0/position", "expected [x, y, z] numbers"},
    {"active_type.json", "/objects/0/active", "expected true or false"},
    {"int_field_float.json", "/objects/0/components/0/order", "expected a whole number"},
    {"int_field_range.json", "/objects/0/components/0/order", "out of range"},
    {"float_field_string.json", "/objects/0/components/0/half_height", "expected a number"},
    {"color_range.json", "/objects/0/components/0/color", "each from 0 to 1"},
    {"color_rgb.json", "/objects/0/components/0/color", "expected [r, g, b, a]"},
    {"strings_type.json", "/objects/0/components/0/frames", "expected an array of strings"},
    {"enum_value.json", "/objects/0/components/0/mood", "unknown value 'Angry' (one of: Calm, Busy)"},
    {"enum_number_range.json", "/objects/0/components/0/mood",
     "the number is out of range (one of: Calm, Busy)"},
    {"enum_number_float.json", "/objects/0/components/0/mood",
     "expected a value name or a whole number (one of: Calm, Busy)"},
    {"reference_type.json", "/objects/0/components/0/target", "expected an object name or null"},
    {"unknown_component.json", "/objects/1/components/0/type", "unknown component type 'Sprit'"},
    {"component_without_type.json", "/objects/0/components/1", "a component needs a \"type\""},
    {"unknown_field.json", "/objects/0/components/0/colour", "'Sprite' has no field 'colour'"},
    {"dangling_reference.json", "/objects/1/components/1/target", "no object named 'mnu' in this layout"},
    {"ambiguous_reference.json", "/objects/2/components/0/target",
     "'star' is the name of 2 objects in this layout (/objects/0, /objects/1/children/0)"},
    {"unknown_method.json", "/objects/3/components/1/method",
     "no method 'gonxt' on the object 'menu' (it has: play, stop)"},
    {"own_method.json", "/objects/0/components/1/method", "no method 'ping' on the object 'b' (it has none)"},
};

} // namespace

TEST_F(Layouts, EachBrokenFileIsRefusedWithOneMessageThatPointsAtTheMistake) {
    for (const Broken& b : kBroken) {
        SCOPED_TRACE(b.file);
        const std::string path = kData + b.file;
        // With a pointer the message has to start with the path, a colon, /objects/0/colour and
        // another colon. An empty pointer adds nothing, so that the text follows the path
        // directly.
        const std::string prefix = path + ": " + (*b.pointer ? std::string(b.pointer) + ": " : "");
        try {
            load_layout(world, path);
            ADD_FAILURE() << "loaded";
        } catch (const LayoutError& e) {
            // A second problem would mean that one mistake sets off follow-up messages. ASSERT
            // leaves the whole test, so the files after this one are not tried then.
            ASSERT_EQ(e.problems().size(), 1u) << e.what();
            EXPECT_EQ(e.problems()[0].rfind(prefix, 0), 0u) << e.what();
            EXPECT_NE(e.problems()[0].find(b.says), std::string::npos) << e.what();
            EXPECT_EQ(e.what(), e.problems()[0]);
        }
        EXPECT_THROW(check_layout(path), LayoutError);
        // The same world serves every file, so an object left behind by one of them would show
        // here and in the later rounds.
        EXPECT_EQ(world.object_count(), 0u);
        EXPECT_EQ(world.component_count(), 0u);
    }
}

TEST_F(Layouts, EveryProblemOfAFileIsNamedAtOnceAndNothingIsMade) {
    try {
        load_layout(world, kData + "several_problems.json");
        FAIL() << "loaded";
    } catch (const LayoutError& e) {
        const auto& p = e.problems();
        // The unknown type in object 1 does not end the check: the dangling target in the next
        // component of the same object is still reported. The problems come in the order of the
        // file.
        ASSERT_EQ(p.size(), 3u) << e.what();
        EXPECT_NE(p[0].find("/objects/0/components/0/order: expected a whole number"), std::string::npos);
        EXPECT_NE(p[1].find("/objects/1/components/0/type: unknown component type 'Nope'"),
                  std::string::npos);
        EXPECT_NE(p[2].find("/objects/1/components/1/target: no object named 'zzz'"), std::string::npos);
    }
    EXPECT_EQ(world.object_count(), 0u);
}

TEST_F(Layouts, AFileThatCannotBeReadAndTextLayoutsAreNamedAsGiven) {
    // The second path is the folder itself: it exists, but it is no file to read and gets the same
    // message.
    for (const std::string& path : {kData + "missing.json", kData}) {
        try {
            check_layout(path);
            ADD_FAILURE() << path;
        } catch (const LayoutError& e) {
            EXPECT_EQ(std::string(e.what()), path + ": cannot read the file");
        }
    }
    try {
        // Text has no path of its own, so the name passed last takes its place at the head of the
        // message.
        load_layout_text(world,
                         R"({"objects": [{"name": "a", "components": [{"type": "Sprite", "pivot": 1}]}]})",
                         "inline");
        ADD_FAILURE() << "loaded";
    } catch (const LayoutError& e) {
        EXPECT_EQ(std::string(e.what()), "inline: /objects/0/components/0/pivot: expected [x, y] numbers");
    }
    EXPECT_THROW(load_layout_text(world, "", "empty"), LayoutError);
    EXPECT_EQ(world.object_count(), 0u);
}

TEST_F(Layouts, AGoodFileBecomesItsHierarchyWithItsTransforms) {
    load_layout(world, kData + "good.json");
    EXPECT_EQ(world.object_count(), 9u);
    std::vector<std::string> order;
    // Goes over inactive objects too, as hidden shows, and depth first: kid and its child grandkid
    // come before hidden, the next child of stage.
    world.for_each_object([&](Object& o) { order.push_back(o.name()); });
    EXPECT_EQ(order, (std::vector<std::string>{"camera", "stage", "kid", "grandkid", "hidden", "late", "next",
                                               "self", "anim"}));
    Object& stage = world.require("stage");
    ASSERT_EQ(stage.transform().child_count(), 2u);
    EXPECT_EQ(stage.transform().child(0).object().name(), "kid");
    EXPECT_EQ(stage.transform().child(1).object().name(), "hidden");
    EXPECT_EQ(&world.require("grandkid").transform().parent()->object(), &world.require("kid"));

    expect_near(stage.transform().local_euler(), {0, 0, 90});
    expect_near(stage.transform().local_scale(), {2, 2, 1});
    // The child's local [1, 0, 0] under a parent at (1, 2), turned a quarter and doubled.
    expect_near(world.require("kid").transform().local_position(), {1, 0, 0});
    // Scale, then turn, then move: [1, 0, 0] doubled is [2, 0, 0], a quarter turn makes it [0, 2,
    // 0], and adding the parent's (1, 2) gives [1, 4, 0].
    expect_near(world.require("kid").transform().position(), {1, 4, 0});
    expect_near(world.require("kid").transform().lossy_scale(), {2, 2, 1});
    expect_near(world.require("grandkid").transform().local_scale(), {1, 1, 1});

    EXPECT_FALSE(world.find("hidden")); // find skips inactive objects
    EXPECT_FALSE(stage.transform().child(1).object().active_self());
}

TEST_F(Layouts, FieldsOfEveryKindAndReferencesReachTheComponents) {
    load_layout(world, kData + "good.json");
    LayoutProbe& p = probe("stage");
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.count, 7);
    EXPECT_EQ(p.speed, 2.f); // a whole number is fine for a Float field
    EXPECT_EQ(p.label, "stage");
    // Exact comparison works for these fractions, since a float holds 1.5, 2.5, 0.5 and 0.25
    // without rounding.
    EXPECT_EQ(p.size, (Vec2{1.5f, 2.5f}));
    EXPECT_EQ(p.offset, (Vec3{1, 2, 3}));
    EXPECT_EQ(p.tint, (Color{1, 0.5f, 0, 0.25f}));
    EXPECT_EQ(p.mood, Mood::Busy);
    EXPECT_EQ(p.names, (Strings{"a", "b"}));
    // The name in the file has become a link to the object itself. late comes after stage in the
    // hierarchy, so a reference may point forward.
    EXPECT_EQ(p.other.get(), world.find("late"));
    EXPECT_FALSE(probe("kid").other);  // null
    EXPECT_FALSE(probe("late").other); // ""
    EXPECT_EQ(probe("kid").count, 0);  // left out: the default

    const auto& sprite = world.require("next").require<Sprite>();
    EXPECT_EQ(sprite.image, "next.svg");
    EXPECT_EQ(sprite.order, 4);
    EXPECT_EQ(sprite.color, (Color{1, 1, 1, 0.5f}));
    EXPECT_EQ(world.require("next").require<Button>().target.get(), world.find("late"));
    EXPECT_EQ(world.require("anim").require<SpriteAnimator>().frames, (Strings{"a.svg", "b.svg"}));
    EXPECT_EQ(world.require("camera").require<Camera>().half_height, 3.f);
}

TEST_F(Layouts, EveryComponentWakesInHierarchyOrderAfterTheWholeSceneIsSet) {
    load_layout(world, kData + "good.json");
    // The inactive object's component wakes too; "late" is made after "stage", yet stage's awake
    // already reads its label.
    EXPECT_EQ(LayoutProbe::log, (std::vector<std::string>{"stage.awake", "kid.awake", "hidden.awake",
                                                          "late.awake", "self.awake"}));
    // stage copied this label in its own awake, the first in the log, before late had woken.
    // Fields and references are therefore set for the whole scene before the first awake.
    EXPECT_EQ(probe("stage").seen_in_awake, "late one");

    step();
    EXPECT_EQ(std::count(LayoutProbe::log.begin(), LayoutProbe::log.end(), "hidden.start"), 0);
    EXPECT_NE(std::find(LayoutProbe::log.begin(), LayoutProbe::log.end(), "late.start"),
              LayoutProbe::log.end());
    Object& hidden = world.require("stage").transform().child(1).object();
    // The start held back while the object was inactive comes in the step after it is switched on,
    // and so it is the last entry of the log.
    hidden.set_active(true);
    step();
    EXPECT_EQ(LayoutProbe::log.back(), "hidden.start");
}

TEST_F(Layouts, AnAwakeThatHidesALaterObjectLeavesItToWakeInactive) {
    load_layout_text(world, R"({"objects": [
        {"name": "ctl", "components": [{"type": "LayoutProbe", "hide": "panel"}]},
        {"name": "panel", "components": [{"type": "LayoutProbe"}]}]})",
                     "inline");
    // There is no panel.disable: ctl hides panel before panel has woken, so panel still gets its
    // awake but no on_disable.
    EXPECT_EQ(LayoutProbe::log, (std::vector<std::string>{"ctl.awake", "panel.awake"}));
    step();
    // The step starts ctl alone; panel gets no start while it is inactive.
    EXPECT_EQ(LayoutProbe::log, (std::vector<std::string>{"ctl.awake", "panel.awake", "ctl.start"}));
}

TEST_F(Layouts, ButtonsCallTheirBoundMethodOnTheTargetOrOnTheirOwnObject) {
    load_layout(world, kData + "good.json");
    // Lets the pending starts run before the taps, so that they do not mix with the ping read as
    // the last entry.
    step();
    tap("next");
    EXPECT_EQ(LayoutProbe::log.back(), "late.ping");
    tap("self");
    EXPECT_EQ(LayoutProbe::log.back(), "self.ping");
}

TEST_F(Layouts, TheBuildTableNamesALayoutPerIndexAndLoadsIt) {
    const BuildTable table = BuildTable::load(kData + "build.json");
    EXPECT_EQ(table.size(), 2);
    EXPECT_EQ(table.layout(1), "small.json");
    // Both edges of the valid range 0 to 1: 2 is the first index past the end, -1 the first below
    // it.
    for (int bad : {2, -1}) {
        try {
            table.layout(bad);
            ADD_FAILURE() << bad;
        } catch (const LayoutError& e) {
            EXPECT_EQ(std::string(e.what()), kData + "build.json: /scenes/" + std::to_string(bad) +
                                                 ": no such build index (the table lists 2 scenes)");
        }
    }

    // The table holds bare file names, so the folder has to be given along with it.
    world.set_scene_source(scene_source(table, kData));
    world.load_scene_now(1);
    EXPECT_EQ(world.require("only").require<Text>().text, "hi");
    world.load_scene_now(0);
    EXPECT_FALSE(world.find("only"));
    EXPECT_TRUE(world.find("stage"));

    // The folder alone: the table is its build.json.
    world.set_scene_source(scene_source(kData));
    world.load_scene_now(1);
    // Loading replaces the scene: had the objects of scene 0 stayed, the count would be higher
    // than the one object of small.json.
    EXPECT_EQ(world.object_count(), 1u);
}

TEST_F(Layouts, ABrokenBuildTableIsRefusedWithEveryBadEntry) {
    try {
        BuildTable::load(kData + "build_broken.json");
        FAIL() << "loaded";
    } catch (const LayoutError& e) {
        const auto& p = e.problems();
        ASSERT_EQ(p.size(), 3u) << e.what();
        EXPECT_NE(p[0].find("/start: unknown key 'start'"), std::string::npos);
        EXPECT_NE(p[1].find("/scenes/1: expected a layout file name"), std::string::npos);
        EXPECT_NE(p[2].find("/scenes/2: expected a layout file name"), std::string::npos);
    }
    EXPECT_THROW(BuildTable::load(kData + "nothing.json"), LayoutError);
    // The missing folder is accepted at this point; the error comes with the load, when scene 0 is
    // asked for.
    world.set_scene_source(scene_source(kData + "nowhere"));
    EXPECT_THROW(world.load_scene_now(0), LayoutError);
}

TEST(ShippedLayouts, EveryLayoutOfTheBuildTableChecksOut) {
    const std::string dir = STORYGAME_SOURCE_DIR "/assets/scenes/";
    if (!std::filesystem::exists(dir + "build.json")) GTEST_SKIP() << "no build table shipped yet";
    // Shipped layouts may name the game's own component types. These must be registered before
    // check_layout meets them, or it would refuse them as unknown.
    game::register_types();
    const BuildTable table = BuildTable::load(dir + "build.json");
    // Without this an empty table would pass, as the loop would have nothing to check.
    EXPECT_GT(table.size(), 0);
    for (int i = 0; i < table.size(); ++i) {
        try {
            check_layout(dir + table.layout(i));
        } catch (const LayoutError& e) {
            // ADD_FAILURE does not stop the loop, so one run names every layout that is refused.
            ADD_FAILURE() << "build index " << i << ":\n" << e.what();
        }
    }
}
