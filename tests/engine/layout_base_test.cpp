// Layouts with a base: the differences make exactly the layout written out in full, and a
// difference that does not fit its base is refused with the place to mend it.
#include "engine/dump.hpp"
#include "engine/layout.hpp"
#include "engine/layout_base.hpp"
#include "engine/types.hpp"
#include "platform/headless/headless.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {

// Two script types over the same fields, as a scene's two parts are.
template <int Part> struct PartProbe : Component {
    static constexpr std::string_view type_name = Part == 1 ? "PartOne" : "PartTwo";
    static void describe(Reflect<PartProbe>& r) {
        // Both types describe the same three names, so a difference can swap PartOne for PartTwo
        // and keep the fields the base gave, and the base's Button can name ping on s1.
        r.field("pal", &PartProbe::pal).field("speed", &PartProbe::speed).method("ping", &PartProbe::ping);
    }
    void ping() {}
    Ref pal;
    float speed = 0;
};

// Paths expected below count places in this text: next is object 3 and its Button is component 1,
// so anything put ahead of them moves the path. The Button points at s1 by name, so renaming or
// removing s1 affects it.
const char* kBase = R"({"objects": [
  {"name": "s1", "components": [{"type": "PartOne", "pal": "chr", "speed": 1}]},
  {"name": "chr", "position": [-7, 0.5, 0], "components": [{"type": "Sprite", "image": "chr.svg", "order": 5}], "children": [
    {"name": "bag", "position": [0.5, 0, 0]}]},
  {"name": "shelf", "children": [
    {"name": "jar", "components": [{"type": "Sprite", "image": "jar.svg"}]}]},
  {"name": "next", "components": [{"type": "BoxCollider"}, {"type": "Button", "target": "s1", "method": "ping"}]},
  {"name": "end"}
]})";

struct LayoutBases : ::testing::Test {
    testing_support::TempDir dir{"storygame_bases"};
    headless::Platform platform;

    // googletest builds the fixture anew for every test, so this runs each time. The types and
    // base.json must be there before a layout that names them is read.
    LayoutBases() {
        types().add<PartProbe<1>>();
        types().add<PartProbe<2>>();
        dir.write("base.json", kBase);
    }
    // Writes the text beside base.json, so that the bare file name in "base" finds it, and loads
    // it into a World of its own: two dumps share no objects.
    std::string dump_of(const std::string& file, const std::string& text) {
        World world(platform);
        load_layout(world, dir.write(file, text));
        return dump_world(world);
    }
    // An empty list means the differences were accepted. An exception other than LayoutError
    // escapes and fails the test. The expected messages begin with the fixed name part.json.
    std::vector<std::string> problems(const std::string& differences) {
        try {
            check_layout(dir.write("part.json", differences));
            return {};
        } catch (const LayoutError& e) {
            return e.problems();
        }
    }
};

} // namespace

TEST_F(LayoutBases, TheDifferencesMakeTheSameSceneAsTheLayoutWrittenOutInFull) {
    // The PartOne key finds the component by its type in the base, while the type inside sets the
    // new one. References are names, so the rename of s1 comes with a new target for the Button.
    // An addition without after, before or into goes to the end.
    const std::string part = dump_of("part.json", R"({"base": "base.json",
      "change": {"s1": {"name": "s11", "components": {"PartOne": {"type": "PartTwo", "speed": 2}}},
                 "chr": {"active": false, "components": {"Sprite": {"pivot": [0.5, 0]}}},
                 "bag": {"position": [0, 1, 0]},
                 "next": {"components": {"Button": {"target": "s11"}}}},
      "remove": ["shelf", "end"],
      "add": [{"after": "chr", "objects": [{"name": "rate"}, {"name": "home", "children": [{"name": "roof"}]}]},
              {"before": "s1", "objects": [{"name": "sky"}]},
              {"into": "chr", "objects": [{"name": "hat"}]},
              {"objects": [{"name": "last"}]}]})");
    // What the differences leave unsaid survives from the base: pal stays chr under the new type,
    // order stays 5 beside the new pivot, ping stays the Button's method. Removing shelf takes its
    // child jar along, and hat comes after bag.
    const std::string whole = dump_of("whole.json", R"({"objects": [
      {"name": "sky"},
      {"name": "s11", "components": [{"type": "PartTwo", "pal": "chr", "speed": 2}]},
      {"name": "chr", "active": false, "position": [-7, 0.5, 0],
       "components": [{"type": "Sprite", "image": "chr.svg", "order": 5, "pivot": [0.5, 0]}], "children": [
        {"name": "bag", "position": [0, 1, 0]}, {"name": "hat"}]},
      {"name": "rate"},
      {"name": "home", "children": [{"name": "roof"}]},
      {"name": "next", "components": [{"type": "BoxCollider"}, {"type": "Button", "target": "s11", "method": "ping"}]},
      {"name": "last"}
    ]})");
    EXPECT_EQ(part, whole);
}

TEST_F(LayoutBases, ADifferenceThatDoesNotFitItsBaseIsRefusedWithItsPath) {
    struct Broken {
        const char* differences;
        const char* at; // after "part.json: "
        const char* says;
    };
    const std::string base = dir.file("base.json");
    for (const Broken& b : {
             Broken{R"("change": {"shelf": {"scale": [1, 1]}})", "/change/shelf/scale", "expected [x, y, z]"},
             Broken{R"("change": {"nope": {"active": false}})", "/change/nope",
                    "no object named 'nope' in the base"},
             Broken{R"("change": {"chr": {"colour": 1}})", "/change/chr/colour", "unknown key 'colour'"},
             Broken{R"("change": {"chr": {"components": {"Text": {"text": "hi"}}}})",
                    "/change/chr/components/Text", "the object 'chr' of the base has no 'Text' component"},
             Broken{R"("change": {"chr": {"components": {"Sprite": {"colour": [1, 1, 1, 1]}}}})",
                    "/change/chr/components/Sprite/colour", "'Sprite' has no field 'colour'"},
             Broken{R"("change": {"s1": {"components": {"PartOne": {"type": "PartThree"}}}})",
                    "/change/s1/components/PartOne/type", "unknown component type 'PartThree'"},
             Broken{R"("change": {"chr": {"children": []}})", "/change/chr/children", "by their own names"},
             Broken{R"("remove": ["end", "gone"])", "/remove/1", "no object named 'gone' in the base"},
             Broken{R"("add": [{"after": "gone", "objects": []}])", "/add/0/after", "no object named 'gone'"},
             Broken{R"("add": [{"after": "end", "into": "chr", "objects": []}])", "/add/0/into", "one of"},
             Broken{R"("add": [{"objects": [{"name": "x", "position": 3}]}])", "/add/0/objects/0/position",
                    "expected [x, y, z]"},
             Broken{R"("objects": [])", "/objects", "unknown key 'objects'"},
         }) {
        SCOPED_TRACE(b.differences);
        // Each case holds members without the outer braces, so the base is put in front here. In
        // "remove": ["end", "gone"] the path /remove/1 then points at the second name.
        const auto p = problems(std::string(R"({"base": "base.json", )") + b.differences + "}");
        ASSERT_FALSE(p.empty());
        // rfind from position 0 matches at the very start or not at all, which makes this a prefix
        // test. Problems after the first are not looked at.
        EXPECT_EQ(p[0].rfind(dir.file("part.json") + ": " + b.at + ": ", 0), 0u) << p[0];
        EXPECT_NE(p[0].find(b.says), std::string::npos) << p[0];
    }
    // What the differences break in the base is named at its place in the base.
    const auto p = problems(R"({"base": "base.json", "remove": ["s1"]})");
    // The path counts in the base as written. With s1 gone, next would be object 2 of the result,
    // yet the message says 3, where a reader of base.json finds it.
    EXPECT_EQ(
        p, std::vector<std::string>{dir.file("part.json") + ": " + base +
                                    ": /objects/3/components/1/target: no object named 's1' in this layout"});
}

TEST_F(LayoutBases, TheBaseMustBeALayoutOfObjectsInTheSameFolder) {
    dir.write("based.json", R"({"base": "base.json"})");
    dir.write("list.json", R"([1, 2])");
    // The first of each pair is raw JSON with its own quotes, so that 3 can stand as a number
    // where a file name belongs.
    for (const auto& [base, says] : std::vector<std::pair<std::string, std::string>>{
             {"\"missing.json\"", "'missing.json': cannot read"},
             {"\"../base.json\"", "the path leads out of its folder"},
             {"\"based.json\"", "has a base of its own"},
             {"\"list.json\"", "is not an object"},
             {"3", "expected the file name of a layout"}}) {
        SCOPED_TRACE(base);
        const auto p = problems(R"({"base": )" + base + "}");
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].rfind(dir.file("part.json") + ": /base: ", 0), 0u) << p[0];
        EXPECT_NE(p[0].find(says), std::string::npos) << p[0];
    }
}
