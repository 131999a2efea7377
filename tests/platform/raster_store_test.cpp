// Rasters kept between starts: the menu's first frame drawn from the kept rasters is the menu
// rasterised afresh, pixel for pixel; art changed since is drawn as it is now; a kept raster cut
// short, altered or asked for under another key is passed over.
#ifdef STORYGAME_HAVE_SDL

#include "engine/build_table.hpp"
#include "engine/draw_list.hpp"
#include "game/register.hpp"
#include "game/run.hpp"
#include "platform/headless/headless.hpp"
#include "platform/sdl/libraries.hpp"
#include "platform/sdl/offscreen.hpp"
#include "platform/sdl/raster_store.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// The menu's first frame at 640 x 360 in a fresh offscreen screen (as a fresh start draws it),
// with its rasters kept in `rasters` ("" for none); `stored` is how many were read from there.
std::vector<Uint32> menu_frame(const std::string& assets, const std::string& rasters, std::size_t& stored) {
    game::register_types();
    game::start_new_run();
    headless::Platform platform;
    platform.size = {640, 360};
    engine::World world(platform);
    const engine::BuildTable table = engine::BuildTable::load(assets + "/scenes/build.json");
    world.set_scene_source(engine::scene_source(table, assets + "/scenes"));
    world.load_scene_now(0);
    world.step(1.f / 60);
    engine::DrawList list;
    engine::build_draw_list(world, list);
    sdl::AssetDirs dirs = sdl::AssetDirs::under(assets);
    dirs.rasters = rasters;
    std::vector<Uint32> pixels;
    {
        sdl::Offscreen screen(640, 360, dirs, [](std::string_view) {});
        screen.draw(list);
        stored = screen.renderer().textures().stored();
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 640; ++x) pixels.push_back(screen.pixel(x, y));
    } // the kept rasters are written when the screen goes
    return pixels;
}

TEST(RasterStore, TheMenuDrawnFromKeptRastersIsTheMenuRasterisedAfresh) {
    sdl::Libraries libraries{0};
    testing_support::TempDir dir("storygame_rasters");
    const std::string assets = (dir.path() / "assets").string();
    fs::copy(STORYGAME_SOURCE_DIR "/assets", assets, fs::copy_options::recursive);
    const std::string rasters = dir.file("rasters");
    std::size_t stored = 0;
    const std::vector<Uint32> fresh = menu_frame(assets, "", stored);
    EXPECT_EQ(menu_frame(assets, rasters, stored), fresh);
    EXPECT_EQ(stored, 0u) << "nothing kept yet";
    ASSERT_FALSE(fs::is_empty(rasters));
    EXPECT_EQ(menu_frame(assets, rasters, stored), fresh);
    EXPECT_GT(stored, 5u) << "the background's parts and the buttons, read back";

    // The background repainted (the same size, other bytes): the next start draws the new one.
    const std::string background = assets + "/art/menu_bg.svg";
    std::ifstream in(background, std::ios::binary);
    std::string svg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    const std::size_t first_fill = svg.find("fill=\"#");
    ASSERT_NE(first_fill, std::string::npos);
    svg.replace(first_fill + 7, 6, "ff00ff");
    std::ofstream(background, std::ios::binary) << svg;
    const std::vector<Uint32> repainted = menu_frame(assets, "", stored);
    ASSERT_NE(repainted, fresh) << "the repaint shows";
    EXPECT_EQ(menu_frame(assets, rasters, stored), repainted);
}

TEST(RasterStore, AKeptRasterCutShortAlteredOrAskedForUnderAnotherKeyIsPassedOver) {
    testing_support::TempDir dir("storygame_raster_files");
    const sdl::RasterStore::Key key{0x1234, 99, 8, 4, {0, 0, 8, 4}, false, false};
    sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int i = 0; i < 32; ++i) static_cast<Uint32*>(s->pixels)[i] = 0xff000000u + static_cast<Uint32>(i);
    {
        sdl::RasterStore store(dir.file("r"));
        ASSERT_TRUE(store.on());
        store.keep(key, *s);
        store.flush();
    }
    const auto loads = [&](const sdl::RasterStore::Key& k) {
        sdl::RasterStore store(dir.file("r"));
        sdl::SurfacePtr got = store.load(k);
        if (got) {
            EXPECT_EQ(std::memcmp(got->pixels, s->pixels, 8 * 4 * 4), 0);
        }
        return got != nullptr;
    };
    EXPECT_TRUE(loads(key));
    for (const sdl::RasterStore::Key& other :
         {sdl::RasterStore::Key{0x1235, 99, 8, 4, {0, 0, 8, 4}, false, false},
          sdl::RasterStore::Key{0x1234, 99, 8, 4, {0, 0, 8, 4}, true, false},
          sdl::RasterStore::Key{0x1234, 99, 16, 8, {0, 0, 8, 4}, false, false}})
        EXPECT_FALSE(loads(other));
    ASSERT_EQ(std::distance(fs::directory_iterator(dir.file("r")), fs::directory_iterator()), 1);
    const fs::path file = fs::directory_iterator(dir.file("r"))->path();
    std::ifstream in(file, std::ios::binary);
    const std::string whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    struct Case {
        const char* what;
        std::string text;
    };
    std::string flipped = whole;
    flipped[whole.size() - 20] ^= 1; // a pixel
    for (const Case& c : {Case{"cut short", whole.substr(0, whole.size() - 3)},
                          Case{"a pixel altered", flipped}, Case{"longer", whole + "x"}, Case{"empty", ""}}) {
        SCOPED_TRACE(c.what);
        std::ofstream(file, std::ios::binary) << c.text;
        EXPECT_FALSE(loads(key));
    }
}

} // namespace

#endif
