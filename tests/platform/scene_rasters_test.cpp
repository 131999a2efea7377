// The rasters of real scenes as the scripted child plays them, drawn every frame offscreen: a
// drawing on its way to another size (a panel opening, a pulse, fading sparkles) makes no raster
// while it goes, big art held hidden (the ad card, the loading screen) costs nothing the frame it
// appears, and a new scene's first frame lets the old scene's rasters go.
#ifdef STORYGAME_HAVE_SDL

#include "engine/build_table.hpp"
#include "engine/draw_list.hpp"
#include "game/autoplay/autoplayer.hpp"
#include "game/register.hpp"
#include "game/run.hpp"
#include "platform/headless/headless.hpp"
#include "platform/sdl/libraries.hpp"
#include "platform/sdl/offscreen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

TEST(SceneRasters, NoDrawingIsRasterisedOnItsWayAndTheOldSceneGoes) {
    sdl::Libraries libraries{0};
    game::register_types();
    game::start_new_run();
    headless::Platform platform;
    platform.size = {640, 360};
    engine::World world(platform);
    const engine::BuildTable table =
        engine::BuildTable::load(STORYGAME_SOURCE_DIR "/assets/scenes/build.json");
    world.set_scene_source(engine::scene_source(table, STORYGAME_SOURCE_DIR "/assets/scenes"));
    const auto index_of = [&](const std::string& layout) {
        return static_cast<int>(std::find(table.layouts().begin(), table.layouts().end(), layout) -
                                table.layouts().begin());
    };
    const auto name_of = [&](int index) { return index < 0 ? std::string("nothing") : table.layout(index); };
    const int scene2 = index_of("scene2a.json");
    sdl::Offscreen screen(
        640, 360, sdl::AssetDirs::under(STORYGAME_SOURCE_DIR "/assets"), [](std::string_view) {}, false);
    sdl::TextureCache& cache = screen.renderer().textures();
    game::AutoPlayer child(world, [&](const engine::InputEvent& e) { platform.push(e); });
    engine::DrawList list;

    // Menu, scene 1 in both parts: the list panel scales open, pieces pulse, stars burst and fade.
    world.load_scene_now(index_of("menu.json"));
    std::map<std::string, std::uint64_t> at_first_frame; // whole rasters of each image then
    std::map<std::string, std::set<int>> drawings;       // of each image, told apart by sorting order
    std::set<std::string> old_scene_only;
    int scene = -1, scenes = 0, appeared = 0;
    std::set<std::string> drawn, hidden;
    for (int frame = 0; frame < 60 * 90 && world.scene_index() != scene2; ++frame) {
        child.tick();
        platform.recording_audio().advance(1.0 / 60);
        world.step(1.f / 60);
        engine::build_draw_list(world, list);
        std::map<std::string, std::uint64_t> before;
        for (const std::string& image : hidden) before[image] = cache.rasterised(image);
        screen.draw(list);
        const std::set<std::string> was_drawn = std::move(drawn);
        drawn.clear();
        for (const engine::DrawItem& item : list.items)
            if (item.image) drawn.insert(*item.image);
        for (const auto& [image, made] : before)
            if (drawn.count(image) && !was_drawn.count(image) &&
                (image == "ad_card.svg" || image == "loading_bg.svg")) {
                EXPECT_EQ(cache.rasterised(image), made) << image << " appearing at frame " << frame;
                ++appeared;
            }
        hidden.clear();
        for (const engine::DrawItem& item : list.hidden)
            if (item.image) hidden.insert(*item.image);
        if (world.scene_index() != scene) {
            // Each drawing may get one raster for where its tween heads and one where it comes to
            // rest. The loading bar is the exception: the menu widens it every frame, no tween
            // says how far, so it steps up by a quarter at a time.
            for (const auto& [image, made] : at_first_frame)
                EXPECT_LE(cache.rasterised(image) - made,
                          image == "bar_fill.svg" ? 10u : 2 * drawings[image].size())
                    << image << " in " << name_of(scene);
            for (const std::string& image : old_scene_only)
                EXPECT_TRUE(drawn.count(image) || hidden.count(image) || !cache.holds(image))
                    << image << " after " << name_of(scene);
            scene = world.scene_index();
            ++scenes;
            at_first_frame.clear();
            old_scene_only.clear();
            drawings.clear();
        }
        for (const engine::DrawItem& item : list.items)
            if (item.image) drawings[*item.image].insert(item.order);
        for (const std::string& image : drawn) {
            at_first_frame.try_emplace(image, cache.rasterised(image));
            old_scene_only.insert(image);
        }
    }
    EXPECT_EQ(name_of(world.scene_index()), "scene2a.json");
    EXPECT_EQ(scenes, 4);   // the menu, both parts of scene 1, and the arrival in scene 2
    EXPECT_GE(appeared, 2); // the loading screen, and the ad card as scene 1 begins
}

} // namespace

#endif
