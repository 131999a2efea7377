// Hostile and broken layouts: every value past a bound, every path out of its folder and every
// object a script needs but the layout lacks is refused with the file and the JSON path, before
// anything is made; a whole build table is checked at once.
#include "engine/build_check.hpp"
#include "engine/layout.hpp"
#include "engine/layout_base.hpp"
#include "game/register.hpp"
#include "platform/headless/headless.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

using namespace engine;

namespace {

// Feeds broken layouts and build tables to the loader and compares the problems it reports. Small
// builders wrap JSON fragments into whole layouts, and hostile() pairs such layouts with the path
// and phrase expected in the refusal. The HostileLayouts fixture registers the game's types first,
// since layouts name scripts such as s1 and the objects those look up are checked too. BuildOnDisk
// writes scenes and their build.json into a temporary folder and runs check_build, which reports
// the problems of all scenes in one LayoutError.
std::string objects(const std::string& inside) {
    return R"({"objects": [)" + inside + "]}";
}
// The text may hold several components separated by commas; the first is then
// /objects/0/components/0, the next /objects/0/components/1.
std::string one(const std::string& component) {
    return objects(R"({"name": "a", "components": [)" + component + "]}");
}
// A button that plays the sound of the object "bell" through the object's SoundController, with
// the objects given after it.
std::string bell_button(const std::string& others) {
    // The text in others is appended as it is, so it must be empty or begin with a comma. The
    // button is the second component, which is why its problems are reported at components/1.
    return objects(R"({"name": "a", "components": [{"type": "SoundController"},
        {"type": "Button", "method": "SoundPlaying", "argument": "bell"}]})" +
                   others);
}
std::string nested(int depth) {
    // Built from the innermost object outwards. The loop starts at 1 because the first object
    // already counts: nested(65) wraps it 64 times.
    std::string s = R"({"name": "n"})";
    for (int i = 1; i < depth; ++i) s = R"({"name": "n", "children": [)" + s + "]}";
    return objects(s);
}
// `depth` objects each inside the one before, all with the same position and scale.
std::string chain(int depth, const std::string& position, const std::string& scale) {
    // Left without its closing brace so that children can be added behind the same fields.
    const std::string fields = R"({"name": "c", "position": )" + position + R"(, "scale": )" + scale;
    std::string s = fields + "}";
    for (int i = 1; i < depth; ++i) s = fields + R"(, "children": [)" + s + "]}";
    return objects(s);
}
// Only brackets, with no number inside, so the depth is met before there is a size to judge.
std::string deep_array(int depth) {
    return one(R"({"type": "Sprite", "size": )" + std::string(depth, '[') + std::string(depth, ']') + "}");
}
// Counts as nested() does: one level is /objects/0, and 64 levels lead to the last object allowed.
// Its children array is where the 65th would be.
std::string children_pointer(int levels) {
    std::string p = "/objects/0";
    for (int i = 1; i < levels; ++i) p += "/children/0";
    return p;
}

// The pointer must match in full, while says has to appear somewhere in the message. what only
// labels the case in a failure.
struct Hostile {
    const char* what;
    std::string layout;
    std::string pointer;
    const char* says;
};

const std::vector<Hostile>& hostile() {
    // Built once, on first use, and handed out by reference, as some of the layouts are long. Each
    // case must hold exactly one problem, because the test asks for a single line.
    static const std::vector<Hostile> cases = {
        {"objects nested past the limit", nested(65), children_pointer(64) + "/children",
         "objects nested more than 64 deep"},
        {"JSON nested tens of thousands deep", deep_array(30000),
         "/objects/0/components/0/size" +
             [] {
                 // The root, the objects array, the object, the components array and the component
                 // are levels 1 to 5, and the outer bracket of size is level 6. After 131 steps
                 // further in comes level 6 + 131 = 137, the first past 136.
                 std::string p;
                 for (int i = 0; i < 131; ++i) p += "/0";
                 return p;
             }(),
         "nested more than 136 levels deep"},
        {"a number beyond a double", objects(R"({"name": "a", "position": [1e999, 0, 0]})"),
         "/objects/0/position/0", "the number 1e999 is out of range"},
        {"a position far off the stage", objects(R"({"name": "a", "position": [0, 2e4, 0]})"),
         "/objects/0/position", "20000 is out of range (from -10000 to 10000)"},
        {"a scale past a thousand", objects(R"({"name": "a", "scale": [1, 1e30, 1]})"), "/objects/0/scale",
         "1e+30 is out of range"},
        {"a sprite size near a float's range", one(R"({"type": "Sprite", "size": [3e38, 1]})"),
         "/objects/0/components/0/size", "3e+38 is out of range (from 0 to 1000)"},
        {"a camera half-height of zero", one(R"({"type": "Camera", "half_height": 0})"),
         "/objects/0/components/0/half_height", "0 is out of range (from 0.01 to 1000)"},
        {"a camera closer than a hundredth of a unit", one(R"({"type": "Camera", "half_height": 1e-30})"),
         "/objects/0/components/0/half_height", "1e-30 is out of range (from 0.01 to 1000)"},
        {"a camera half-height that is a denormal float", one(R"({"type": "Camera", "half_height": 1e-45})"),
         "/objects/0/components/0/half_height", "is out of range (from 0.01 to 1000)"},
        {"scales of a thousand on twelve nested objects", chain(12, "[0, 0, 0]", "[1000, 1000, 1]"),
         "/objects/0/children/0/scale", "the scales of this object and its parents multiply to 1e+06"},
        {"positions that add up down a chain", chain(3, "[10000, 0, 0]", "[100, 100, 1]"),
         "/objects/0/children/0/position", "this object stands 1.01e+06 from the origin (at most 1e+06)"},
        {"two billion particles", one(R"({"type": "ParticleSystem", "count": 2000000000})"),
         "/objects/0/components/0/count", "2e+09 is out of range (from 0 to 5000)"},
        {"a negative particle lifetime", one(R"({"type": "ParticleSystem", "lifetime": -1})"),
         "/objects/0/components/0/lifetime", "-1 is out of range"},
        {"a negative particle speed", one(R"({"type": "ParticleSystem", "speed": -3})"),
         "/objects/0/components/0/speed", "-3 is out of range"},
        {"a label of two thousand bytes",
         one(R"({"type": "Text", "text": ")" + std::string(2000, 'x') + "\"}"),
         "/objects/0/components/0/text", "a string of 2000 bytes (at most 1024)"},
        {"an array of twenty thousand frames",
         [] {
             // The comma goes before each entry but the first, which keeps the array valid JSON:
             // its length has to be the one thing wrong with it.
             std::string frames;
             for (int i = 0; i < 20000; ++i) frames += std::string(i ? "," : "") + "\"f.svg\"";
             return one(R"({"type": "SpriteAnimator", "frames": [)" + frames + "]}");
         }(),
         "/objects/0/components/0/frames", "more than 10000 entries"},
        {"an image out of the art folder", one(R"({"type": "Sprite", "image": "../../../../etc/passwd"})"),
         "/objects/0/components/0/image", "'../../../../etc/passwd': the path leads out of its folder"},
        {"an absolute image path", one(R"({"type": "Sprite", "image": "/etc/passwd"})"),
         "/objects/0/components/0/image", "the path is absolute"},
        {"a frame that only pretends to stay",
         one(R"({"type": "SpriteAnimator", "frames": ["a.svg", "x/../../b.svg"]})"),
         "/objects/0/components/0/frames/1", "leads out of its folder"},
        {"a sound clip out of its folder", one(R"({"type": "AudioSource", "clip": "../scenes/menu.json"})"),
         "/objects/0/components/0/clip", "leads out of its folder"},
        {"a volume above one", one(R"({"type": "AudioSource", "volume": 7})"),
         "/objects/0/components/0/volume", "7 is out of range (from 0 to 1)"},
        {"a button playing a sound no object has", bell_button(R"(, {"name": "drum"})"),
         "/objects/0/components/1/argument", "'SoundPlaying' looks up 'bell', an object this layout lacks"},
        {"a button playing an object that has no sound", bell_button(R"(, {"name": "bell"})"),
         "/objects/0/components/1/argument", "'SoundPlaying' looks up 'bell' for its 'AudioSource'"},
    };
    return cases;
}

struct HostileLayouts : ::testing::Test {
    headless::Platform platform;
    // Declared after the platform it is built on, so it is made after it and destroyed before it.
    World world{platform};
    HostileLayouts() { game::register_types(); }
};

} // namespace

// Goes through the whole table with one world. That works only while a refused layout leaves
// nothing behind, which the object count at the end of each round confirms.
TEST_F(HostileLayouts, EachIsRefusedWithOneLineNamingTheFileAndThePath) {
    for (const Hostile& h : hostile()) {
        SCOPED_TRACE(h.what);
        // Only LayoutError counts as a refusal; another kind of exception would leave the test and
        // fail it.
        try {
            load_layout_text(world, h.layout, "hostile.json");
            ADD_FAILURE() << "loaded";
        } catch (const LayoutError& e) {
            // One problem even where deeper objects are past the bound too. In the chain of
            // positions the second object stands at 10000 + 100 * 10000 = 1010000, over the
            // million allowed, and the third below it adds no second line.
            ASSERT_EQ(e.problems().size(), 1u) << e.what();
            // rfind with position 0 asks whether the line starts with this text. The ": " after
            // the pointer keeps a longer path, such as /position/0, from passing for /position.
            EXPECT_EQ(e.problems()[0].rfind("hostile.json: " + h.pointer + ": ", 0), 0u) << e.what();
            EXPECT_NE(e.problems()[0].find(h.says), std::string::npos) << e.what();
        }
        EXPECT_EQ(world.object_count(), 0u);
    }
}

// The counterpart of the table: values on or just inside the limits must pass, or a bound made too
// tight would go unnoticed.
TEST_F(HostileLayouts, TheBoundsThemselvesAreAllowed) {
    std::string frames;
    for (int i = 0; i < 10000; ++i) frames += std::string(i ? "," : "") + "\"f.svg\"";
    // The chain of 64 adds up to 64 * 10000 = 640000, still under the million that the sum of
    // positions may reach. The chain of two multiplies its scales to 10000 in size, with a
    // negative sign in one axis.
    for (const std::string& fine : {
             nested(64),
             objects(R"({"name": "a", "position": [-10000, 10000, 0], "scale": [-1000, 1000, 1]})"),
             one(R"({"type": "Camera", "half_height": 0.01})"),
             chain(2, "[0, 0, 0]", "[-100, 100, 1]"),
             chain(64, "[10000, 0, 0]", "[1, 1, 1]"),
             one(R"({"type": "ParticleSystem", "count": 5000, "lifetime": 0, "speed": 0})"),
             one(R"({"type": "Text", "text": ")" + std::string(1024, 'x') + "\"}"),
             one(R"({"type": "SpriteAnimator", "frames": [)" + frames + "]}"),
             one(R"({"type": "Sprite", "image": "props/./cup.svg"})"),
             bell_button(R"(, {"name": "bell", "components": [{"type": "AudioSource"}]})"),
         }) {
        // Only the start of the layout is shown on failure, since the one with 10000 frames is
        // very long.
        EXPECT_NO_THROW(check_layout_text(fine, "fine.json")) << fine.substr(0, 200);
    }
}

TEST_F(HostileLayouts, AFileLargerThanAnyLayoutIsRefusedUnread) {
    testing_support::TempDir dir("storygame_huge");
    // Nine mebibytes of spaces between valid brackets: legal JSON, so size is the only ground for
    // refusal.
    const std::string path = dir.write("huge.json", objects(std::string(9u << 20, ' ')));
    try {
        check_layout(path);
        FAIL() << "read";
    } catch (const LayoutError& e) {
        // The count is the limit plus one, 8388608 + 1, although the file holds more than 9437184
        // bytes. It tells that the limit was passed, not how long the file is.
        EXPECT_EQ(std::string(e.what()), path + ": 8388609 bytes (a layout has at most 8388608)");
    }
}

namespace {
// A build table of three scenes on disk, each scene's layout given by the test.
struct BuildOnDisk {
    testing_support::TempDir dir{"storygame_build"};
    std::vector<std::string> seen_assets;

    // Files are numbered from 0 in the order given, and the table lists them in that order, so
    // file(i) is the path of layouts[i].
    explicit BuildOnDisk(const std::vector<std::string>& layouts) {
        std::string table;
        for (std::size_t i = 0; i < layouts.size(); ++i) {
            const std::string file = "scene" + std::to_string(i) + ".json";
            dir.write(file, layouts[i]);
            table += std::string(i ? ", " : "") + "\"" + file + "\"";
        }
        dir.write("build.json", R"({"scenes": [)" + table + "]}");
    }
    // Loading the table is inside the try as well, so a bad entry in build.json comes back in the
    // same list as a bad scene. An empty list means the check passed.
    std::vector<std::string> problems(const AssetProblem& assets = nullptr) {
        try {
            check_build(BuildTable::load(dir.file("build.json")), dir.path().string(), assets);
            return {};
        } catch (const LayoutError& e) {
            return e.problems();
        }
    }
    // Has to build the same name as the constructor, because the expected messages begin with this
    // path.
    std::string file(int i) const { return dir.file("scene" + std::to_string(i) + ".json"); }
};

// A story scene's layout with everything its script looks up by name, less the names left out.
std::string scene1(const std::vector<std::string>& leave_out = {}) {
    // The controller goes in first, so its lookups are reported at /objects/0/components/0
    // whichever other names are left out.
    std::string out;
    auto add = [&](const std::string& name, const std::string& components) {
        if (std::find(leave_out.begin(), leave_out.end(), name) != leave_out.end()) return;
        // The comma depends on what has been written so far rather than on a counter, since
        // leaving a name out must not leave a stray comma.
        out += std::string(out.empty() ? "" : ",\n") + R"({"name": ")" + name + R"(", "components": [)" +
               components + "]}";
    };
    add("s1", R"({"type": "s1"})");
    for (const char* sound : {"click", "ends", "task"}) add(sound, R"({"type": "AudioSource"})");
    add("end", R"({"type": "ParticleSystem"})");
    add("star", R"({"type": "ParticleSystem"})");
    // Only the objects themselves are needed here, so they have no components; the sounds,
    // particles and pieces carry the component they are used for.
    add("next", "");
    add("draw", "");
    for (const char* piece : {"m1", "m2", "bill", "m1a", "m2a", "billa"}) add(piece, R"({"type": "Sprite"})");
    return objects(out);
}
} // namespace

TEST_F(HostileLayouts, TheWholeBuildTableIsCheckedAndEveryBrokenSceneNamed) {
    BuildOnDisk good({scene1(), scene1()});
    EXPECT_EQ(good.problems(), std::vector<std::string>{});

    // Scene 2 broken on one object, scene 3 lacking what its script looks up: both are named,
    // although scene 1 alone would start.
    BuildOnDisk broken({scene1(), objects(R"({"name": "a", "position": "x"})"), scene1({"click", "m2a"})});
    const std::vector<std::string> p = broken.problems();
    // One problem from the second scene and two from the third, in table order. The size is
    // asserted first because the lines below index into the list.
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0], broken.file(1) + ": /objects/0/position: expected [x, y, z] numbers");
    EXPECT_EQ(p[1], broken.file(2) +
                        ": /objects/0/components/0: 's1' looks up 'click', an object this layout lacks");
    EXPECT_EQ(p[2],
              broken.file(2) + ": /objects/0/components/0: 's1' looks up 'm2a', an object this layout lacks");
}

TEST_F(HostileLayouts, ALookedUpObjectNeedsTheComponentItIsUsedFor) {
    std::string layout = scene1();
    const std::string sound = R"("click", "components": [{"type": "AudioSource"}])";
    // The searched text must be spelled just as scene1() writes it. If it is not found, replace
    // throws for a position past the end, so the test cannot go on with an unchanged layout.
    layout.replace(layout.find(sound), sound.size(), R"("click", "components": [])");
    BuildOnDisk build({layout});
    EXPECT_EQ(build.problems(),
              (std::vector<std::string>{build.file(0) +
                                        ": /objects/0/components/0: 's1' looks up 'click' for its "
                                        "'AudioSource', which no object of that name in this layout has"}));
}

TEST_F(HostileLayouts, EveryFileALayoutNamesIsAskedAboutAndItsProblemNamed) {
    BuildOnDisk build(
        {one(R"({"type": "Sprite", "image": "cup.svg"}, {"type": "AudioSource", "clip": "pour.wav"},
                          {"type": "SpriteAnimator", "frames": ["a.svg", ""]})")});
    std::vector<std::string> asked;
    // Stands in for the lookup of real files: it notes each question and answers with a problem,
    // or with an empty string for none.
    const auto p = build.problems([&](AssetKind kind, const std::string& file) {
        asked.push_back((kind == AssetKind::Art ? "art " : "sound ") + file);
        return file == "pour.wav" ? std::string("not a sound") : std::string();
    });
    // Questions come in layout order, and a.svg is still asked about after pour.wav has been
    // refused. The empty frame name raises no question.
    EXPECT_EQ(asked, (std::vector<std::string>{"art cup.svg", "sound pour.wav", "art a.svg"}))
        << "empty: no file";
    EXPECT_EQ(p, std::vector<std::string>{build.file(0) +
                                          ": /objects/0/components/1/clip: 'pour.wav': not a sound"});
}

TEST_F(HostileLayouts, ASceneHandsOverOnlyToALayoutOfTheBuildTable) {
    std::string layout = scene1();
    const std::string controller = R"({"type": "s1"})";
    layout.replace(layout.find(controller), controller.size(),
                   R"({"type": "s1", "next_scene": "scene9.json"})");
    // The table holds scene0.json and scene1.json, so scene9.json is a well-formed name that leads
    // nowhere.
    BuildOnDisk build({layout, scene1()});
    EXPECT_EQ(build.problems(),
              std::vector<std::string>{build.file(0) +
                                       ": /objects/0/components/0/next_scene: 'scene9.json': no such "
                                       "layout in the build table " +
                                       build.dir.file("build.json")});
    // 11 is the length of "scene9.json". The new name is the second entry of the table, and
    // nothing else changes between the refused build and the accepted one.
    layout.replace(layout.find("scene9.json"), 11, "scene1.json");
    BuildOnDisk fine({layout, scene1()});
    EXPECT_EQ(fine.problems(), std::vector<std::string>{});
}

TEST_F(HostileLayouts, ABuildTableEntryOutOfTheScenesFolderIsRefused) {
    BuildOnDisk build({objects("")});
    // Replaces the table written by the constructor. Its first entry is still a good scene, so the
    // only problem is at index 1.
    build.dir.write("build.json", R"({"scenes": ["scene0.json", "../../etc/passwd"]})");
    EXPECT_EQ(build.problems(),
              std::vector<std::string>{build.dir.file("build.json") +
                                       ": /scenes/1: '../../etc/passwd': the path leads out of its folder"});
}

namespace {
// A shipped layout with every object of the name taken out, wherever it sits in the tree.
std::string shipped_without(const std::string& file, const std::string& name) {
    const std::string path = STORYGAME_SOURCE_DIR "/assets/scenes/" + file;
    // Pruning works on the root that resolve_base returns, not on the file's own text, and it is
    // that tree that gets written out for the test.
    nlohmann::json layout = resolve_base(nlohmann::json::parse(*read_layout_file(path)), path).root;
    // A std::function because the lambda calls itself for the children.
    std::function<void(nlohmann::json&)> prune = [&](nlohmann::json& objects) {
        for (auto it = objects.begin(); it != objects.end();) {
            if (it->value("name", "") == name) {
                // erase returns the element after the removed one, so the loop continues without a
                // step; stepping as well would skip a neighbour. Children of the removed object go
                // with it.
                it = objects.erase(it);
                continue;
            }
            if (it->contains("children")) prune((*it)["children"]);
            ++it;
        }
    };
    prune(layout["objects"]);
    return layout.dump();
}
} // namespace

TEST_F(HostileLayouts, AShippedSceneWithoutAnObjectItsScriptLooksUpIsNamedAtStart) {
    struct Case {
        const char* file;
        const char* remove;
        const char* says;
    };
    // The menu without its click makes Play dead; scene 1 without its end sound has no Next.
    for (const Case& c : {Case{"menu.json", "click", "'mainmenu' looks up 'click'"},
                          Case{"scene1a.json", "ends", "'s1' looks up 'ends'"},
                          Case{"scene1a.json", "next", "'s1' looks up 'next'"},
                          Case{"scene2a.json", "sami", "'s2' looks up 'sami'"},
                          Case{"scene4a.json", "b7", "'s4' looks up 'b7'"},
                          Case{"scene5b.json", "t4a", "'s55' looks up 't4a'"}}) {
        SCOPED_TRACE(std::string(c.file) + " without " + c.remove);
        BuildOnDisk build({shipped_without(c.file, c.remove)});
        const std::vector<std::string> p = build.problems();
        // The number of problems is left open and only the first is looked at: it has to be the
        // failed lookup.
        ASSERT_FALSE(p.empty());
        // The path is checked only as far as /objects/, so the test does not depend on where the
        // script sits in a shipped scene.
        EXPECT_EQ(p[0].rfind(build.file(0) + ": /objects/", 0), 0u) << p[0];
        EXPECT_NE(p[0].find(c.says), std::string::npos) << p[0];
    }
}

// An anchor holds its object in from a corner of the view; an offset that would take it out of
// the view at some shape (past the design frame's half size, or outwards), or a layout with no
// camera to hold it to, stops the start.
TEST_F(HostileLayouts, AnAnchorThatWouldTakeItsObjectOutOfTheViewIsRefused) {
    // Ends in a comma so the anchored object can follow directly. With the camera in front that
    // object is /objects/1; without it, /objects/0.
    const std::string camera = R"({"name": "cam", "components": [{"type": "Camera", "half_height": 3}]}, )";
    const auto anchored = [](const char* offset) {
        return std::string(
                   R"({"name": "b", "components": [{"type": "Anchor", "corner": "top_right", "offset": )") +
               offset + "}]}";
    };
    // The first scene is within the bounds and must not appear among the problems. The others go
    // too far in (6 is more than 5.33333), outwards (-0.1 is below 0), and lack a camera.
    BuildOnDisk build({objects(camera + anchored("[0.6, 0.6]")), objects(camera + anchored("[6, 0.6]")),
                       objects(camera + anchored("[0.6, -0.1]")), objects(anchored("[0.6, 0.6]"))});
    const std::string why = ": /objects/1/components/0: the offset ";
    // The half height is the camera's 3, and the half width follows from it: 3 * 16 / 9 = 5.33333.
    const std::string bounds = " out of the view at some screen shape: it must be from 0 to the design "
                               "frame's half width and height (5.33333, 3)";
    EXPECT_EQ(build.problems(), (std::vector<std::string>{
                                    build.file(1) + why + "6, 0.6 takes 'b'" + bounds,
                                    build.file(2) + why + "0.6, -0.1 takes 'b'" + bounds,
                                    build.file(3) + ": /objects/0/components/0: an anchor holds its object "
                                                    "to the view, and this layout has no camera"}));
}
