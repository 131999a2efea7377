// A scene is a folder and a line of the build table: a tiny scene of its own, registered from
// here as a scene folder registers its own, and one line in a copy of the shipped table put it
// into the run, with no other change to the game.
#include "engine/build_table.hpp"
#include "engine/types.hpp"
#include "engine/world.hpp"
#include "game/autoplay/autoplayer.hpp"
#include "game/scenes/scene_script.hpp"
#include "game/scenes/scene_types.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The extra scene: Next bounces in, and pressing it hands over. Its name is one no scene of the
// game will take: a second type under a taken name stops every program that registers both.
class extra_scene : public game::SceneScript {
  public:
    static constexpr std::string_view type_name = "extra_scene";
    static void describe(engine::Reflect<extra_scene>& r) {
        describe_hand_over(r);
        r.method("gonext", &extra_scene::gonext);
    }
    void start() override { move_to(find("next"), {3.9f, -2.1f}, {.time = 1, .delay = 1}); }
    void gonext() { hand_over(); }
};
const game::SceneTypes extra_types([] { engine::types().add<extra_scene>(); });

std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shipped scenes and the extra one in a folder, with extra.json put after `after` in the table.
void copy_scenes_with_extra(const testing_support::TempDir& dir, const std::string& after) {
    const std::filesystem::path shipped = std::string(STORYGAME_ASSETS) + "/scenes";
    for (const auto& e : std::filesystem::directory_iterator(shipped))
        std::filesystem::copy_file(e.path(), dir.path() / e.path().filename());
    dir.write("extra.json", read(STORYGAME_SOURCE_DIR "/tests/data/extra_scene/extra.json"));
    std::string table = read(shipped / "build.json");
    const std::string mark = "\"" + after + "\"";
    table.insert(table.find(mark) + mark.size(), ", \"extra.json\"");
    dir.write("build.json", table);
}

} // namespace

TEST(ExtraScene, OneLineInTheTablePlaysItInItsPlaceAndEveryHandOverFollows) {
    testing_support::TempDir dir("extra_scene");
    copy_scenes_with_extra(dir, "menu.json");
    testing_support::Fixture f;
    f.use_scenes(dir.path().string());
    f.load_scene("menu.json");

    std::vector<std::string> reached;
    game::AutoPlayer child(f.world, [&](const engine::InputEvent& e) { f.platform.push(e); });
    child.on_scene = [&](int index) { reached.push_back(f.scenes()[static_cast<std::size_t>(index)]); };
    for (long frame = 0; frame < 60L * 60 * 15 && !child.finished(); ++frame) {
        child.tick();
        f.step();
    }
    ASSERT_TRUE(child.finished()) << "stuck in " << f.scene();
    // The menu hands over to the extra scene, the extra scene to scene 1, and so on to the
    // finale, whose home button goes to the menu by the name its layout gives.
    std::vector<std::string> expected = f.scenes();
    expected.push_back("menu.json");
    ASSERT_EQ(expected.at(1), "extra.json");
    EXPECT_EQ(reached, expected);
    EXPECT_EQ(f.traced("\"ev\":\"missing\""), 0);
}

TEST(ExtraScene, TheFinalesReplayGoesToTheSceneItsLayoutNamesWhereverTheTablePutsIt) {
    testing_support::TempDir dir("extra_scene");
    copy_scenes_with_extra(dir, "menu.json");
    testing_support::Fixture f;
    f.use_scenes(dir.path().string());
    f.load_scene("scene5b.json");
    f.world.send(f.obj("s55"), "gor");
    f.step();
    EXPECT_EQ(f.scene(), "scene1a.json") << "not the extra scene, which now has scene 1's old place";
}
