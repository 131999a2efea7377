// Drawing only what changed: the scripted child plays real scenes while one screen draws each
// frame's damage and another the whole frame, and the two must match pixel for pixel; a frame
// with nothing changed draws nothing, and a thing that moves damages only where it was and is.
#ifdef STORYGAME_HAVE_SDL

#include "engine/build_table.hpp"
#include "engine/draw_list.hpp"
#include "engine/layout.hpp"
#include "game/autoplay/autoplayer.hpp"
#include "game/register.hpp"
#include "game/run.hpp"
#include "platform/headless/headless.hpp"
#include "platform/sdl/libraries.hpp"
#include "platform/sdl/offscreen.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A 10 x 10 red square, art/red.svg, for the stages below.
void write_red_square(testing_support::TempDir& dir) {
    dir.write("art/red.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" "
              "viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>");
}

// The first pixel where the two screens differ, or "" when they are the same.
std::string first_difference(const sdl::Offscreen& a, const sdl::Offscreen& b) {
    const SDL_Surface& sa = a.surface();
    const SDL_Surface& sb = b.surface();
    for (int y = 0; y < sa.h; ++y) {
        const auto* ra = static_cast<const std::uint8_t*>(sa.pixels) + y * sa.pitch;
        const auto* rb = static_cast<const std::uint8_t*>(sb.pixels) + y * sb.pitch;
        if (std::memcmp(ra, rb, static_cast<std::size_t>(sa.w) * 4) == 0) continue;
        for (int x = 0; x < sa.w; ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
    return "";
}

long area(const std::vector<SDL_Rect>& rects) {
    long n = 0;
    for (const SDL_Rect& r : rects) n += static_cast<long>(r.w) * r.h;
    return n;
}

TEST(Damage, DrawingTheDamageOfEachFrameGivesTheWholeFrame) {
    sdl::Libraries libraries{0};
    game::register_types();
    game::start_new_run();
    constexpr int kW = 480, kH = 270;
    headless::Platform platform;
    platform.size = {kW, kH};
    engine::World world(platform);
    world.set_scene_source(engine::scene_source(STORYGAME_SOURCE_DIR "/assets/scenes"));
    const auto dirs = sdl::AssetDirs::under(STORYGAME_SOURCE_DIR "/assets");
    // Turned drawings crisp, as a window on the software renderer draws them.
    sdl::Offscreen partial(
        kW, kH, dirs, [](std::string_view) {}, false);
    sdl::Offscreen whole(
        kW, kH, dirs, [](std::string_view) {}, false);
    game::AutoPlayer child(world, [&](const engine::InputEvent& e) { platform.push(e); });
    engine::DrawList list;

    // The menu (clouds, the loading bar, the ad card) and scene 1: a panel scales open, pieces
    // pulse, are carried and snap with a burst of stars, the boy walks off.
    world.load_scene_now(0);
    int skipped = 0, small = 0;
    for (int frame = 0; frame < 60 * 70 && world.scene_index() != 2; ++frame) {
        child.tick();
        platform.recording_audio().advance(1.0 / 60);
        world.step(1.f / 60);
        engine::build_draw_list(world, list);
        partial.draw(list);
        whole.renderer().repaint_all();
        whole.draw(list);
        const std::vector<SDL_Rect>& damage = partial.renderer().damage();
        skipped += damage.empty();
        small += !damage.empty() && area(damage) < kW * kH / 4;
        const std::string at = first_difference(partial, whole);
        ASSERT_EQ(at, "") << "frame " << frame << " of build index " << world.scene_index();
    }
    EXPECT_EQ(world.scene_index(), 2);
    EXPECT_GT(skipped, 60); // waiting for the child with nothing moving
    EXPECT_GT(small, 600);  // the clouds and a pulsing piece are a small part of the screen
}

TEST(Damage, AFrameDrawsOnlyWhereSomethingChanged) {
    testing_support::TempDir dir{"storygame_damage"};
    write_red_square(dir);
    sdl::Libraries libraries{0};
    headless::Platform platform;
    platform.size = {320, 180}; // 30 pixels to the world unit
    engine::World world(platform);
    engine::load_layout_text(world, R"({"objects": [
        {"name": "camera", "components": [{"type": "Camera", "half_height": 3}]},
        {"name": "still", "position": [-3, 0, 0], "components": [{"type": "Sprite", "image": "red.svg"}]},
        {"name": "mover", "position": [3, 0, 0], "components": [{"type": "Sprite", "image": "red.svg"}]}]})",
                             "damage");
    sdl::Offscreen screen(320, 180, {dir.file("art"), dir.file("sound"), ""}, [](std::string_view) {});
    engine::DrawList list;
    const auto draw = [&] {
        engine::build_draw_list(world, list);
        return screen.renderer().draw(list);
    };
    ASSERT_EQ(area(draw()), 320 * 180); // the first frame is drawn whole
    for (int i = 0; i < 8; ++i) draw(); // the drawings come to rest on rasters of their size
    EXPECT_TRUE(draw().empty());
    world.require("mover").transform().set_position({2, 1, 0});
    const std::vector<SDL_Rect> damage = draw();
    ASSERT_FALSE(damage.empty());
    // Where it was (x 235 to 265, y 75 to 105 on screen) and where it is, and not the still one.
    const SDL_Rect was{235, 75, 30, 30}, is{205, 45, 30, 30}, still{55, 75, 30, 30};
    const auto covered = [&](const SDL_Rect& r) {
        for (const SDL_Rect& d : damage)
            if (SDL_HasIntersection(&d, &r)) {
                SDL_Rect in;
                SDL_IntersectRect(&d, &r, &in);
                if (SDL_RectEquals(&in, &r)) return true;
            }
        return false;
    };
    EXPECT_TRUE(covered(was));
    EXPECT_TRUE(covered(is));
    for (const SDL_Rect& d : damage) EXPECT_FALSE(SDL_HasIntersection(&d, &still));
    EXPECT_LT(area(damage), 320 * 180 / 4);
    EXPECT_EQ(screen.pixel(60, 90), 0xff0000ffu);
    EXPECT_EQ(screen.pixel(230, 60), 0xff0000ffu);
    EXPECT_NE(screen.pixel(260, 90), 0xff0000ffu);
}

TEST(Damage, ASlowMoveIsDrawnInStepsAndWhereItIsOnceItRests) {
    testing_support::TempDir dir{"storygame_slow_move"};
    write_red_square(dir);
    sdl::Libraries libraries{0};
    headless::Platform platform;
    platform.size = {320, 180}; // 30 pixels to the world unit
    engine::World world(platform);
    engine::load_layout_text(world, R"({"objects": [
        {"name": "camera", "components": [{"type": "Camera", "half_height": 3}]},
        {"name": "mover", "position": [0, 0, 0], "components": [{"type": "Sprite", "image": "red.svg"}]}]})",
                             "slow");
    // As a window on the software renderer draws: turns crisp.
    sdl::Offscreen screen(
        320, 180, {dir.file("art"), dir.file("sound"), ""}, [](std::string_view) {}, false);
    engine::DrawList list;
    const auto draw = [&] {
        engine::build_draw_list(world, list);
        return !screen.renderer().draw(list).empty();
    };
    for (int i = 0; i < 10; ++i) draw();
    const auto left_edge = [&] {
        for (int x = 0; x < 320; ++x)
            if (screen.pixel(x, 90) == 0xff0000ffu) return x;
        return -1;
    };
    ASSERT_EQ(left_edge(), 145);
    // A pixel a frame: drawn every other frame, never more than two pixels behind.
    int drawn = 0;
    for (int i = 1; i <= 12; ++i) {
        world.require("mover").transform().set_position({(i + 0.5f) / 30.f, 0, 0});
        drawn += draw();
        EXPECT_GE(left_edge(), 145 + i - 1) << "frame " << i;
        EXPECT_LE(left_edge(), 145 + i) << "frame " << i;
    }
    EXPECT_EQ(drawn, 6);
    // At rest it goes to its place within a tenth of a second, and stays there.
    for (int i = 0; i < 8; ++i) draw();
    EXPECT_EQ(left_edge(), 157);
    EXPECT_FALSE(draw());
    // A quick move is drawn at once.
    world.require("mover").transform().set_position({12.5f / 30.f + 0.1f, 0, 0});
    EXPECT_TRUE(draw());
    EXPECT_EQ(left_edge(), 160);
    // A pixel and then rest: held at first, then put in its place.
    world.require("mover").transform().set_position({13.5f / 30.f + 0.1f, 0, 0});
    EXPECT_FALSE(draw());
    EXPECT_EQ(left_edge(), 160);
    for (int i = 0; i < 8; ++i) draw();
    EXPECT_EQ(left_edge(), 161);
}

} // namespace

#endif
