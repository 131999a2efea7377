// The world dump: what a headless run writes at its end, read back as JSON.
#include "engine/button.hpp"
#include "engine/collider.hpp"
#include "engine/dump.hpp"
#include "engine/layout.hpp"
#include "engine/types.hpp"
#include "platform/headless/headless.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;
using nlohmann::json;

namespace {

// Runs a small world for one step, dumps it with dump_world and parses the text back, so that what
// is checked is what a reader of the dump would see. The Dump fixture registers DumpProbe, loads
// kStage and takes the step before each test body. The tests then change the world through its own
// calls, dump again and look objects up by name with object(). DumpProbe is there to put a
// reference, an enum and a float through the reflected fields.
enum class Side { Left, Right };

// A component type that exists for these tests alone. Its name is registered by the fixture, which
// lets kStage use it like a built-in one.
struct DumpProbe : Component {
    static constexpr std::string_view type_name = "DumpProbe";
    static void describe(Reflect<DumpProbe>& r) {
        // Layout and dump use these keys, not the member names: pal is "friend". The numbers must
        // match the values of Side, or "Right" would be read or written as the wrong side.
        r.field("friend", &DumpProbe::pal)
            .enum_field("side", &DumpProbe::side, {{"Left", 0}, {"Right", 1}})
            .field("speed", &DumpProbe::speed);
    }
    Ref pal;
    Side side = Side::Left;
    float speed = 0;
};

// m1 sits under a moved and scaled panel so that local and world values differ. Its probe names
// "label", which comes later in the text, so the reference can be resolved only once that object
// is known.
const char* kStage = R"({"objects": [
  {"name": "panel", "position": [1, 1, 0], "scale": [2, 2, 1], "children": [
    {"name": "m1", "position": [0.5, 0, 0], "rotation": [0, 0, 30], "components": [
      {"type": "Sprite", "image": "m1.svg", "color": [1, 1, 1, 0.6], "order": 250},
      {"type": "BoxCollider", "enabled": false},
      {"type": "DumpProbe", "friend": "label", "side": "Right", "speed": 0.1}]}]},
  {"name": "label", "active": false, "components": [
      {"type": "Text", "text": "Play"},
      {"type": "Button", "method": ""}]}
]})";

struct Dump : ::testing::Test {
    headless::Platform platform;
    World world{platform};
    // The type has to be registered before the load, because kStage names it. The single step is
    // why the first test expects frame 1.
    Dump() {
        types().add<DumpProbe>();
        load_layout_text(world, kStage, "stage");
        world.step(1.f / 60);
    }
    // Returns a copy of the first entry with that name. A missing name marks the test as failed
    // and gives a null value, since a function that returns something cannot use the ASSERT
    // macros.
    json object(const json& dump, const std::string& name) {
        for (const auto& o : dump["objects"])
            if (o["name"] == name) return o;
        ADD_FAILURE() << "no " << name << " in the dump";
        return {};
    }
};

} // namespace

TEST_F(Dump, ListsEveryObjectInHierarchyOrderWithItsPlaceAndDrawnState) {
    world.require("m1").require<Sprite>().order = 5;
    // The raw text is kept because parsing drops line breaks and key order.
    const std::string text = dump_world(world);
    const json d = json::parse(text);
    EXPECT_EQ(d["frame"], 1);
    EXPECT_NE(text.find("\n    {\"name\":\"m1\",\"active\":true,"), std::string::npos)
        << "one object a line, name first";
    ASSERT_EQ(d["objects"].size(), 3u);
    EXPECT_EQ(d["objects"][0]["name"], "panel");
    EXPECT_EQ(d["objects"][1]["name"], "m1");
    EXPECT_EQ(d["objects"][2]["name"], "label");

    const json m1 = object(d, "m1");
    EXPECT_EQ(m1["parent"], "panel");
    EXPECT_EQ(object(d, "panel")["parent"], nullptr);
    EXPECT_EQ(m1["local_position"], json::parse("[0.5, 0, 0]"));
    // Panel position plus panel scale times local position: 1 + 2 * 0.5 = 2 across, 1 + 2 * 0 = 1
    // up.
    EXPECT_EQ(m1["position"], json::parse("[2, 1, 0]"));
    EXPECT_EQ(m1["local_rotation"], json::parse("[0, 0, 30]"));
    EXPECT_EQ(m1["scale"], json::parse("[1, 1, 1]"));
    EXPECT_EQ(m1["lossy_scale"], json::parse("[2, 2, 1]"));
    EXPECT_EQ(m1["tint"], json::parse("[1, 1, 1, 0.6]")); // floats as the decimals that were written
    EXPECT_EQ(m1["order"], 5);                            // the state now, not the layout's
    EXPECT_EQ(m1["collider_enabled"], false);
    EXPECT_FALSE(m1.contains("text"));

    const json label = object(d, "label");
    EXPECT_EQ(label["active"], false);
    EXPECT_EQ(label["text"], "Play");
    EXPECT_EQ(label["button_enabled"], true);
    EXPECT_EQ(m1["active_in_hierarchy"], true);
}

TEST_F(Dump, ShowsEachComponentsReflectedFieldsByName) {
    Object* label = world.require("m1").require<DumpProbe>().pal.get(); // inactive: find skips it
    ASSERT_TRUE(label);
    label->require<Button>().set_enabled(false);
    const json d = json::parse(dump_world(world));
    const json m1 = object(d, "m1");
    ASSERT_EQ(m1["components"].size(), 3u);
    EXPECT_EQ(m1["components"][0]["type"], "Sprite");
    EXPECT_EQ(m1["components"][0]["fields"]["image"], "m1.svg");
    const json probe = m1["components"][2];
    EXPECT_EQ(probe["type"], "DumpProbe");
    EXPECT_EQ(probe["fields"]["friend"], "label");
    EXPECT_EQ(probe["fields"]["side"], "Right");
    // Compared as doubles: 0.1f widened would be 0.10000000149, so this holds only if the short
    // decimal is written.
    EXPECT_EQ(probe["fields"]["speed"], 0.1);
    EXPECT_EQ(object(d, "label")["button_enabled"], false);

    // A reference whose object is gone reads as null; a removed component is no longer listed.
    world.destroy(*label);
    world.remove(world.require("m1").require<Sprite>());
    world.step(1.f / 60);
    const json after = object(json::parse(dump_world(world)), "m1");
    ASSERT_EQ(after["components"].size(), 2u);
    // With the Sprite gone the probe has moved from index 2 to 1.
    EXPECT_EQ(after["components"][1]["fields"]["friend"], nullptr);
    EXPECT_FALSE(after.contains("tint"));
}

TEST_F(Dump, TakesTheCallersSectionsButNotOnesThatWouldHideItsOwn) {
    const json d = json::parse(dump_world(world, {{"GameManager", {{"s1b", 2}}}}));
    EXPECT_EQ(d["GameManager"]["s1b"], 2);
    EXPECT_EQ(d["objects"].size(), 3u);
    EXPECT_THROW(dump_world(world, {{"objects", 1}}), std::invalid_argument);
    // An array has no keys to serve as section names, so it is refused as well.
    EXPECT_THROW(dump_world(world, json::array({1})), std::invalid_argument);
}
