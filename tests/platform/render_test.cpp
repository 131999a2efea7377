// The SDL renderer, drawn offscreen with the software renderer and read back pixel by pixel:
// sorting, tint and alpha, mirroring, turning, pivots, the camera, scrolled textures, labels
// and PNG art, on tiny stages built from layouts.
#ifdef STORYGAME_HAVE_SDL

#include "engine/camera.hpp"
#include "engine/draw_list.hpp"
#include "engine/layout.hpp"
#include "engine/sprite.hpp"
#include "engine/text.hpp"
#include "engine/view.hpp"
#include "engine/world.hpp"
#include "platform/headless/headless.hpp"
#include "platform/sdl/libraries.hpp"
#include "platform/sdl/offscreen.hpp"
#include "platform/sdl/svg_frame.hpp"
#include "tests/support/temp_dir.hpp"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <limits>

namespace {

constexpr int kW = 320, kH = 180; // half-height 3: 30 pixels to the world unit
constexpr Uint32 kBlack = 0x000000ff, kRed = 0xff0000ff, kGreen = 0x00ff00ff, kBlue = 0x0000ffff;

std::string rect_svg(int w, int h, const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) + "\">" +
           body + "</svg>";
}
std::string solid(const std::string& fill) {
    return rect_svg(10, 10, "<rect width=\"10\" height=\"10\" fill=\"" + fill + "\"/>");
}

std::string hex(Uint32 c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", c);
    return buf;
}

// Channels within `tol` of each other.
::testing::AssertionResult near(Uint32 got, Uint32 want, int tol = 40) {
    for (int shift = 8; shift <= 24; shift += 8) {
        const int a = static_cast<int>((got >> shift) & 0xff), b = static_cast<int>((want >> shift) & 0xff);
        if (std::abs(a - b) > tol)
            return ::testing::AssertionFailure() << "pixel " << hex(got) << ", wanted " << hex(want);
    }
    return ::testing::AssertionSuccess();
}

struct RenderStage : ::testing::Test {
    testing_support::TempDir dir{"storygame_render"};
    sdl::Libraries libraries{0};
    headless::Platform platform;
    std::unique_ptr<engine::World> world;
    std::vector<std::string> logs;
    std::unique_ptr<sdl::Offscreen> screen;

    RenderStage() {
        platform.size = {kW, kH};
        dir.write("art/red.svg", solid("#ff0000"));
        dir.write("art/blue.svg", solid("#0000ff"));
        dir.write("art/white.svg", solid("#ffffff"));
        // Left half red, right half green; and top half red, bottom half green.
        dir.write("art/split.svg", rect_svg(20, 10,
                                            "<rect width=\"10\" height=\"10\" fill=\"#ff0000\"/>"
                                            "<rect x=\"10\" width=\"10\" height=\"10\" fill=\"#00ff00\"/>"));
        dir.write("art/split_v.svg",
                  rect_svg(10, 20,
                           "<rect width=\"10\" height=\"10\" fill=\"#ff0000\"/>"
                           "<rect y=\"10\" width=\"10\" height=\"10\" fill=\"#00ff00\"/>"));
        sdl::AssetDirs dirs{dir.file("art"), dir.file("sound"),
                            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
        screen = std::make_unique<sdl::Offscreen>(kW, kH, dirs,
                                                  [this](std::string_view l) { logs.emplace_back(l); });
    }

    // A fresh stage: a black-backed camera at `camera_x` and the given objects; draws one frame.
    void draw(const std::string& objects, float camera_x = 0) {
        world = std::make_unique<engine::World>(platform);
        engine::load_layout_text(*world,
                                 "{\"objects\": [{\"name\": \"cam\", \"position\": [" +
                                     std::to_string(camera_x) +
                                     ", 0, -10], \"components\": [{\"type\": \"Camera\", \"half_height\": 3, "
                                     "\"background\": [0, 0, 0, 1]}]}" +
                                     (objects.empty() ? "" : ", " + objects) + "]}",
                                 "stage");
        redraw();
    }
    void redraw() {
        engine::DrawList list;
        engine::build_draw_list(*world, list);
        screen->draw(list);
    }
    // The pixel under a world point.
    Uint32 at(float x, float y) const {
        const engine::Vec2 p = world->world_to_screen({x, y, 0});
        return screen->pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // Bounding box of the pixels that are not the black background: {left, top, right, bottom}.
    std::array<int, 4> ink() const {
        std::array<int, 4> box{kW, kH, -1, -1};
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if ((screen->pixel(x, y) & 0xffffff00) != 0)
                    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x),
                           std::max(box[3], y)};
        return box;
    }
};

// One object with a sprite; `object` and `fields` are extra JSON members, each starting with ", ".
std::string sprite(const std::string& name, const std::string& image, const std::string& object = "",
                   const std::string& fields = "") {
    return "{\"name\": \"" + name + "\"" + object +
           ", \"components\": [{\"type\": \"Sprite\", \"image\": \"" + image + "\"" + fields + "}]}";
}

TEST_F(RenderStage, HigherSortingOrderIsOnTopWhateverTheTreeOrder) {
    struct Case {
        int red_order, blue_order;
        Uint32 on_top;
    };
    for (const Case c :
         {Case{2, 1, kRed}, Case{1, 2, kBlue}, Case{3, 3, kBlue} /* equal: later in the tree */}) {
        draw(sprite("r", "red.svg", "", ", \"order\": " + std::to_string(c.red_order)) + ", " +
             sprite("b", "blue.svg", ", \"position\": [0.5, 0, 0]",
                    ", \"order\": " + std::to_string(c.blue_order)));
        SCOPED_TRACE("red " + std::to_string(c.red_order) + ", blue " + std::to_string(c.blue_order));
        EXPECT_TRUE(near(at(0.2f, 0), c.on_top));
        EXPECT_TRUE(near(at(-0.3f, 0), kRed));   // only red here
        EXPECT_TRUE(near(at(0.8f, 0), kBlue));   // only blue here
        EXPECT_TRUE(near(at(-1.5f, 0), kBlack)); // neither
    }
}

TEST_F(RenderStage, TintAndAlphaColourTheDrawing) {
    struct Case {
        std::string color;
        Uint32 want;
    };
    for (const Case& c :
         {Case{"[1, 1, 1, 0]", kBlack}, Case{"[1, 1, 1, 0.001]", kBlack}, Case{"[0, 1, 0, 1]", kGreen},
          Case{"[1, 1, 1, 0.5]", 0x808080ff}, Case{"[0, 0, 1, 1]", kBlue}}) {
        draw(sprite("w", "white.svg", "", ", \"size\": [2, 2], \"color\": " + c.color));
        EXPECT_TRUE(near(at(0, 0), c.want, 12)) << "tint " << c.color;
    }
}

TEST_F(RenderStage, AlphaZeroOnTopHidesNothingBelow) {
    draw(sprite("r", "red.svg", "", ", \"order\": 1") + ", " +
         sprite("w", "white.svg", "", ", \"order\": 5, \"color\": [1, 1, 1, 0]"));
    EXPECT_TRUE(near(at(0, 0), kRed, 2));
}

TEST_F(RenderStage, WhatMovesUnderAnOpaqueDrawingStaysHiddenAndWhatIsOnTopShows) {
    draw(sprite("r", "red.svg", "", ", \"order\": 1") + ", " +
         sprite("b", "blue.svg", "", ", \"size\": [12, 7], \"order\": 5") + ", " +
         sprite("w", "white.svg", ", \"position\": [2, 0, 0]", ", \"order\": 9, \"color\": [1, 1, 1, 0.5]"));
    world->require("r").transform().set_position({1, 0.5f, 0});
    redraw(); // the red square's damage lies wholly under the blue
    ASSERT_FALSE(screen->renderer().damage().empty());
    for (const auto& [x, y] : {std::pair{0.f, 0.f}, {1.f, 0.5f}, {-4.f, 2.f}})
        EXPECT_TRUE(near(at(x, y), kBlue, 2)) << x << ", " << y;
    EXPECT_TRUE(near(at(2, 0), 0x8080ffff, 2));
    world->require("w").transform().set_position({1, 0.5f, 0});
    redraw();
    EXPECT_TRUE(near(at(1, 0.5f), 0x8080ffff, 2));
    EXPECT_TRUE(near(at(2.4f, 0), kBlue, 2));
}

// Where the two halves of the left-red, right-green drawing (2 x 1 units) land.
TEST_F(RenderStage, MirroringTurningAndPivotsPlaceTheDrawing) {
    struct Probe {
        float x, y;
        Uint32 want;
    };
    struct Case {
        std::string what, object, fields;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        {"plain", "", "", {{-0.5f, 0, kRed}, {0.5f, 0, kGreen}, {0, 0.7f, kBlack}}},
        {"a half turn about y mirrors",
         ", \"rotation\": [0, 180, 0]",
         "",
         {{-0.5f, 0, kGreen}, {0.5f, 0, kRed}}},
        {"a negative x scale mirrors", ", \"scale\": [-1, 1, 1]", "", {{-0.5f, 0, kGreen}, {0.5f, 0, kRed}}},
        {"a quarter turn is counter-clockwise",
         ", \"rotation\": [0, 0, 90]",
         "",
         {{0, -0.5f, kRed}, {0, 0.5f, kGreen}, {-0.7f, 0, kBlack}}},
        {"a turn about a corner pivot",
         ", \"rotation\": [0, 0, 90]",
         ", \"pivot\": [0, 0]",
         {{-0.5f, 0.5f, kRed}, {-0.5f, 1.5f, kGreen}, {0.5f, 0.5f, kBlack}}},
        {"the pivot is the bottom-left corner",
         "",
         ", \"pivot\": [0, 0]",
         {{0.5f, 0.5f, kRed}, {1.5f, 0.5f, kGreen}, {-0.5f, 0.5f, kBlack}, {0.5f, -0.5f, kBlack}}},
        {"mirroring is about the pivot",
         ", \"scale\": [-1, 1, 1]",
         ", \"pivot\": [0, 0]",
         {{-0.5f, 0.5f, kRed}, {-1.5f, 0.5f, kGreen}, {0.5f, 0.5f, kBlack}}},
        {"a negative y scale flips upside down",
         ", \"scale\": [1, -1, 1]",
         ", \"pivot\": [0, 0]",
         {{0.5f, -0.5f, kRed}, {1.5f, -0.5f, kGreen}, {0.5f, 0.5f, kBlack}}},
    };
    for (const Case& c : cases) {
        draw(sprite("s", "split.svg", c.object, ", \"size\": [2, 1]" + c.fields));
        for (const Probe& p : c.probes)
            EXPECT_TRUE(near(at(p.x, p.y), p.want)) << c.what << " at (" << p.x << ", " << p.y << ")";
    }
}

TEST_F(RenderStage, TheCameraIsTheCentreOfTheView) {
    draw(sprite("s", "red.svg", ", \"position\": [2, 1, 0]"), 2);
    EXPECT_TRUE(near(screen->pixel(kW / 2, kH / 2 - 30), kRed)); // one unit above the centre
    EXPECT_TRUE(near(screen->pixel(kW / 2, kH / 2 + 15), kBlack));
    EXPECT_TRUE(near(at(2, 1), kRed));
}

TEST_F(RenderStage, TheViewWidthFollowsTheAspect) {
    // Two units right of the centre at 30 pixels a unit, whatever the width.
    draw(sprite("s", "red.svg", ", \"position\": [4.9, 0, 0]", ", \"size\": [0.2, 0.2]"));
    EXPECT_TRUE(near(screen->pixel(kW / 2 + 147, kH / 2), kRed));
}

TEST_F(RenderStage, AMaterialOffsetScrollsTheTextureAround) {
    struct Case {
        engine::Vec2 offset;
        std::string image;
        std::vector<std::tuple<float, float, Uint32>> probes;
    };
    const std::vector<Case> cases = {
        {{0.5f, 0}, "split.svg", {{-0.5f, 0, kGreen}, {0.5f, 0, kRed}}},
        {{1.5f, 0}, "split.svg", {{-0.5f, 0, kGreen}, {0.5f, 0, kRed}}},
        {{-0.25f, 0},
         "split.svg",
         {{-0.8f, 0, kGreen}, {-0.2f, 0, kRed}, {0.3f, 0, kRed}, {0.8f, 0, kGreen}}},
        {{0.25f, 0}, "split.svg", {{-0.8f, 0, kRed}, {-0.4f, 0, kGreen}, {0.4f, 0, kGreen}, {0.8f, 0, kRed}}},
        // split_v is red on top: half a turn upwards shows green there.
        {{0, 0.5f}, "split_v.svg", {{0, 0.5f, kGreen}, {0, -0.5f, kRed}}},
    };
    for (const Case& c : cases) {
        draw(sprite("s", c.image, "", ", \"size\": [2, 2], \"material\": \"belt\""));
        world->materials().get("belt").offset = c.offset;
        redraw();
        for (const auto& [x, y, want] : c.probes)
            EXPECT_TRUE(near(at(x, y), want)) << c.image << " offset (" << c.offset.x << ", " << c.offset.y
                                              << ") at (" << x << ", " << y << ")";
    }
}

TEST_F(RenderStage, ScrollingMirroredArtMirrorsTheScroll) {
    draw(sprite("s", "split.svg", ", \"scale\": [-1, 1, 1]", ", \"size\": [2, 2], \"material\": \"belt\""));
    world->materials().get("belt").offset = {0.25f, 0};
    redraw();
    // The plain drawing at offset 0.25 is red, green, green, red from the left; mirrored it reads
    // the same from the right.
    EXPECT_TRUE(near(at(0.8f, 0), kRed));
    EXPECT_TRUE(near(at(0.4f, 0), kGreen));
    EXPECT_TRUE(near(at(-0.4f, 0), kGreen));
    EXPECT_TRUE(near(at(-0.8f, 0), kRed));
}

TEST_F(RenderStage, ALabelDrawsCentredAtItsLetterHeight) {
    const auto label = [](float size) {
        return "{\"name\": \"t\", \"components\": [{\"type\": \"Text\", \"text\": \"Hello\", \"size\": " +
               std::to_string(size) + ", \"color\": [1, 1, 1, 1]}]}";
    };
    draw(label(1.0f));
    const auto small = ink();
    ASSERT_GE(small[2], 0) << "the label drew nothing";
    draw(label(2.0f));
    const auto big = ink();
    ASSERT_GE(big[2], 0) << "the label drew nothing";
    // Centred on the object, both ways.
    EXPECT_NEAR((big[0] + big[2]) / 2.0, kW / 2.0, 3);
    EXPECT_NEAR((big[1] + big[3]) / 2.0, kH / 2.0, 6);
    // Twice the letter height is twice as tall and wide on screen.
    const double small_h = small[3] - small[1], big_h = big[3] - big[1];
    const double small_w = small[2] - small[0], big_w = big[2] - big[0];
    EXPECT_NEAR(big_h / small_h, 2.0, 0.25);
    EXPECT_NEAR(big_w / small_w, 2.0, 0.2);
    // A letter height of one unit is 30 pixels: the ink of "Hello" is a good part of that.
    EXPECT_GT(small_h, 18);
    EXPECT_LT(small_h, 40);
}

// A label in a box of 4 x 2 units (120 x 60 pixels) at the centre: it wraps where it may, shrinks
// where it may not, and stands against the side it is aligned to, always inside the box.
TEST_F(RenderStage, ABoxedLabelWrapsOrShrinksAndStaysInsideItsBox) {
    const auto label = [](const std::string& fields, const char* box = "[4, 2]") {
        return "{\"name\": \"t\", \"components\": [{\"type\": \"Text\", \"text\": \"Hello wide world\", "
               "\"size\": 1, \"color\": [1, 1, 1, 1], \"box\": " +
               std::string(box) + fields + "}]}";
    };
    draw(label("", "[40, 2]"));
    const auto one_line = ink();
    ASSERT_GE(one_line[2], 0) << "the label drew nothing";
    const int line_h = one_line[3] - one_line[1];
    struct Case {
        const char* what;
        std::string fields;
        bool two_lines;
    };
    const Case cases[] = {
        {"wraps onto its second line", ", \"lines\": 2", true},
        {"shrinks onto its one line", "", false},
        {"left, against the box's left side", ", \"lines\": 2, \"align\": \"left\"", true},
        {"right, against the box's right side", ", \"lines\": 2, \"align\": \"right\"", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        draw(label(c.fields));
        const auto box = ink();
        ASSERT_GE(box[2], 0) << "the label drew nothing";
        EXPECT_GE(box[0], kW / 2 - 60);
        EXPECT_LE(box[2], kW / 2 + 60);
        EXPECT_GE(box[1], kH / 2 - 30);
        EXPECT_LE(box[3], kH / 2 + 30);
        if (c.two_lines) {
            EXPECT_GT(box[3] - box[1], 1.5 * line_h);
        } else {
            EXPECT_LT(box[3] - box[1], line_h);
        }
        if (c.fields.find("left") != std::string::npos) {
            EXPECT_LE(box[0], kW / 2 - 55);
        }
        if (c.fields.find("right") != std::string::npos) {
            EXPECT_GE(box[2], kW / 2 + 55);
        }
    }
}

TEST_F(RenderStage, PngArtDraws) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    ASSERT_EQ(IMG_SavePNG(s, dir.file("art/dot.png").c_str()), 0);
    SDL_FreeSurface(s);
    draw(sprite("p", "dot.png", "", ", \"size\": [1, 1]"));
    EXPECT_TRUE(near(at(0, 0), kBlue, 2));
    EXPECT_TRUE(near(at(0.7f, 0), kBlack, 2));
}

TEST_F(RenderStage, MissingArtIsReportedOnceAndDrawsNothing) {
    draw(sprite("a", "nowhere.svg") + ", " + sprite("b", "nowhere.svg", ", \"position\": [1, 0, 0]"));
    redraw();
    EXPECT_TRUE(near(at(0, 0), kBlack, 0));
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("nowhere.svg"), std::string::npos);
}

TEST_F(RenderStage, SvgIsRasterisedAtTheDrawnSizeAndOnceForTheSizeATweenHeadsFor) {
    sdl::TextureCache& cache = screen->renderer().textures();
    const auto first = cache.get("split.svg", 100, 50);
    EXPECT_EQ(first.width, 100);
    EXPECT_EQ(first.height, 50);
    cache.end_frame();
    EXPECT_EQ(cache.get("split.svg", 100, 50).texture, first.texture);
    cache.end_frame();
    // Growing every frame towards 160 x 80, as under a scale tween: one raster of 160 x 80 serves
    // the whole way (past the first pixel, which the 100 x 50 raster still covers), and back.
    for (int i = 2; i <= 60; ++i) {
        EXPECT_EQ(cache.get("split.svg", 100.f + i, 50.f + i / 2.f, 160, 80).width, 160) << i;
        cache.end_frame();
    }
    for (int i = 59; i > 1; --i) {
        EXPECT_EQ(cache.get("split.svg", 100.f + i, 50.f + i / 2.f, 160, 80).width, 160) << i;
        cache.end_frame();
    }
    EXPECT_EQ(cache.rasterised("split.svg"), 2u);
    // Come to rest at a size of its own, it gets a raster of exactly that size once it has stayed
    // there a few frames; a size that changes every few frames (a slowly widening bar) gets none.
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(cache.get("split.svg", 130.f + i / 3, 65).width, 160) << i;
        cache.end_frame();
    }
    for (std::uint32_t i = 1; i < sdl::AskedSizes::kStillFrames; ++i) {
        EXPECT_EQ(cache.get("split.svg", 130, 65).width, 160) << i;
        cache.end_frame();
    }
    EXPECT_EQ(cache.get("split.svg", 130, 65).width, 130);
    // A tall request is met on the height too, though the drawing is wide.
    EXPECT_GE(cache.get("split.svg", 20, 300).height, 300);
}

// The closest camera a layout may have, with drawings as large and as far out as its bounds
// let them be, and a list made by hand with numbers no layout can hold: every number the
// renderer turns into whole pixels stays in range (the sanitizer build checks each conversion),
// and what is in view still draws.
TEST_F(RenderStage, DrawingsAtTheEdgeOfTheBoundsDrawWithoutOverflow) {
    world = std::make_unique<engine::World>(platform);
    engine::load_layout_text(*world, R"({"objects": [
      {"name": "cam", "position": [0, 0, -10], "components": [
        {"type": "Camera", "half_height": 0.01, "background": [0, 0, 0, 1]}]},
      {"name": "big", "scale": [100, 100, 1], "children": [
        {"name": "bigger", "position": [0, 0, 0], "scale": [100, 100, 1], "components": [
          {"type": "Sprite", "image": "red.svg", "size": [1000, 1000]},
          {"type": "Text", "text": "far", "size": 1000}]}]},
      {"name": "far", "position": [10000, -10000, 0], "scale": [100, 100, 1], "children": [
        {"name": "farther", "position": [6000, 6000, 0], "rotation": [0, 0, 30], "components": [
          {"type": "Sprite", "image": "blue.svg", "size": [1000, 1000]}]}]},
      {"name": "near", "components": [{"type": "Sprite", "image": "white.svg", "size": [0.005, 0.005], "order": 5}]}
    ]})",
                             "edge");
    redraw();
    EXPECT_TRUE(near(screen->pixel(kW / 2, kH / 2), 0xffffffff)) << "the drawing in view is drawn";

    const std::string art = "red.svg";
    const engine::Text* text = world->find("bigger")->get<engine::Text>();
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    engine::DrawList list;
    list.half_height = 1e-30f;
    for (const engine::Vec2 v : {engine::Vec2{1e30f, 1e30f}, {inf, -inf}, {nan, nan}, {3e38f, 1}, {1, 1}})
        for (const auto kind : {engine::DrawItem::Kind::Sprite, engine::DrawItem::Kind::Text}) {
            engine::DrawItem item;
            item.kind = kind;
            item.image = &art;
            item.label = text;
            item.tint = {1, 1, 1, 1};
            item.position = v;
            item.size = {v.y, v.x};
            item.reach = v;
            item.uv_offset = v;
            item.rotation = v.x;
            list.items.push_back(item);
            list.hidden.push_back(item);
        }
    screen->draw(list);
    list.half_height = 3;
    screen->draw(list);
}

TEST(RasterPick, ExactAtRestNearestLargerOnTheWay) {
    using sdl::RasterSize;
    struct Case {
        const char* what;
        std::vector<RasterSize> have;
        RasterSize exact, reach;
        bool still;
        int index;
        RasterSize make;
    };
    const RasterSize s100{100, 50}, s160{160, 80}, s90{90, 45};
    for (const Case& c : std::vector<Case>{
             {"first sight", {}, s100, s100, false, -1, s100},
             {"within a pixel", {s100}, {101, 50}, {101, 50}, true, 0, {}},
             {"come to rest", {s160}, {130, 65}, {130, 65}, true, -1, {130, 65}},
             {"growing: the target", {s90}, s100, s160, false, -1, s160},
             {"on the way: smallest larger", {s160, {400, 200}, s90}, s100, {400, 200}, true, 0, {}},
             {"overshoot: a little stretch", {s90}, s100, s90, false, 0, {}},
             {"far past what it has: a step", {{10, 5}}, s100, s100, false, -1, {109, 56}},
         }) {
        const sdl::RasterPick p = sdl::pick_raster(c.have, c.exact, c.reach, c.still);
        EXPECT_EQ(p.index, c.index) << c.what;
        if (c.index < 0) {
            EXPECT_EQ(p.make, c.make) << c.what;
        }
    }
}

TEST(RasterPick, AStandInServesWhileTheRasterWantedIsMade) {
    using sdl::RasterSize;
    struct Case {
        const char* what;
        std::vector<RasterSize> have;
        RasterSize exact;
        int index;
    };
    for (const Case& c : std::vector<Case>{
             {"nothing held", {}, {100, 50}, -1},
             {"the smallest larger", {{400, 200}, {160, 80}, {90, 45}}, {100, 50}, 1},
             {"a pulse's start: a little smaller", {{90, 45}, {50, 25}}, {100, 50}, 0},
             {"far smaller: none", {{60, 30}}, {100, 50}, -1},
         })
        EXPECT_EQ(sdl::serving_raster(c.have, c.exact), c.index) << c.what;
}

TEST_F(RenderStage, RastersNotDrawnForAWhileAreDropped) {
    draw(sprite("s", "split.svg"));
    sdl::TextureCache& cache = screen->renderer().textures();
    EXPECT_EQ(cache.raster_count(), 1u);
    engine::Object& s = world->require("s");
    s.set_active(false);
    for (int i = 0; i < 400; ++i) redraw();
    EXPECT_EQ(cache.raster_count(), 0u);
    s.set_active(true);
    redraw();
    EXPECT_TRUE(near(at(-0.25f, 0), kRed));
}

// Art held hidden keeps the raster it would be drawn from, not every size it was shown at.
TEST_F(RenderStage, HiddenArtHoldsOnlyTheRasterItWouldBeDrawnFrom) {
    draw(sprite("s", "split.svg", "", ", \"size\": [8, 4]")); // a big drawing: held while hidden
    sdl::TextureCache& cache = screen->renderer().textures();
    engine::Object& s = world->require("s");
    s.transform().set_local_scale({0.75f, 0.75f, 1});
    for (int i = 0; i < 10; ++i) redraw(); // come to rest at the new size: a raster of its own
    EXPECT_EQ(cache.raster_count(), 2u);
    s.set_active(false);
    for (int i = 0; i < 400; ++i) redraw();
    EXPECT_EQ(cache.raster_count(), 1u);
    const std::uint64_t made = cache.rasterised();
    s.set_active(true);
    redraw();
    EXPECT_EQ(cache.rasterised(), made);
    EXPECT_TRUE(near(at(-1.5f, 0), kRed));
    EXPECT_TRUE(near(at(1.5f, 0), kGreen));
}

TEST_F(RenderStage, ArtIsFittedToOtherProportionsThanItsOwn) {
    // split.svg is twice as wide as high; drawn square it is stretched, not letterboxed.
    draw(sprite("s", "split.svg", "", ", \"size\": [2, 2]"));
    for (float y : {-0.9f, 0.f, 0.9f}) {
        EXPECT_TRUE(near(at(-0.9f, y), kRed)) << y;
        EXPECT_TRUE(near(at(0.9f, y), kGreen)) << y;
    }
}

// Art larger than the screen is kept in tiles, only where it is seen; the tiles must meet without
// a seam, wherever the view falls on them.
TEST(LargeArt, TilesMeetWithoutASeamAndOnlyWhatIsSeenIsHeld) {
    testing_support::TempDir dir{"storygame_bands"};
    dir.write("art/split_v.svg", rect_svg(10, 20,
                                          "<rect width=\"10\" height=\"10\" fill=\"#ff0000\"/>"
                                          "<rect y=\"10\" width=\"10\" height=\"10\" fill=\"#00ff00\"/>"));
    sdl::Libraries libraries{0};
    constexpr int w = 900, h = 600;
    sdl::Offscreen screen(w, h, {dir.file("art"), dir.file("sound"), ""}, [](std::string_view) {});
    engine::DrawList list;
    static const std::string image = "split_v.svg";
    engine::DrawItem item;
    item.image = &image;
    const engine::Vec2 half = engine::fit_view(3, {w, h});
    item.size = {6 * half.x, 6 * half.y}; // three screens each way: 2700 x 1800 pixels
    item.position = {0, 1.457f * half.y}; // the view sees across the middle, off the tile grid
    list.items.push_back(item);
    list.clear = {0, 0, 0, 1};
    const int middle = static_cast<int>(h / 2 - item.position.y * h / (2 * half.y));
    for (const float x : {0.f, 1.3f, 2.9f}) { // panning
        list.items[0].position.x = x;
        screen.draw(list);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int px = 0; px < w; px += 7)
                if (!near(screen.pixel(px, y), y < middle ? kRed : kGreen, 2)) ++wrong;
        EXPECT_EQ(wrong, 0) << x;
        EXPECT_LT(screen.renderer().textures().raster_bytes(), 3u * w * h * 4) << x;
    }
}

// Tiles of one colour throughout are held once, however many of them the view takes.
TEST(LargeArt, TilesOfOneColourShareTheirPixels) {
    testing_support::TempDir dir{"storygame_flat"};
    dir.write("art/red.svg", solid("#ff0000"));
    sdl::Libraries libraries{0};
    constexpr int w = 900, h = 600;
    sdl::Offscreen screen(w, h, {dir.file("art"), dir.file("sound"), ""}, [](std::string_view) {});
    engine::DrawList list;
    static const std::string image = "red.svg";
    engine::DrawItem item;
    item.image = &image;
    const engine::Vec2 half = engine::fit_view(3, {w, h});
    item.size = {6 * half.x, 6 * half.y};
    list.items.push_back(item);
    list.clear = {0, 0, 0, 1};
    for (const float x : {0.f, 0.7f}) { // and panned, onto tiles cut to other sizes
        list.items[0].position.x = x;
        screen.draw(list);
        int wrong = 0;
        for (int y = 0; y < h; y += 3)
            for (int px = 0; px < w; px += 3)
                if (!near(screen.pixel(px, y), kRed, 2)) ++wrong;
        EXPECT_EQ(wrong, 0) << x;
        EXPECT_GT(screen.renderer().textures().raster_count(), 4u) << x;
        EXPECT_LT(screen.renderer().textures().raster_bytes(), w * h) << x; // a quarter of the screen
    }
}

// The draw fits the view as the conversions do: at 4:3 the design frame spans the width with
// stage above and below it, at 21:9 the height with stage at the sides, and a drawing outside the
// frame but in view lands where world_to_screen says.
TEST(ViewFitDraw, TheFrameAndWhatLiesBeyondItAreDrawnWhereTheViewSays) {
    testing_support::TempDir dir{"storygame_fit"};
    dir.write("art/red.svg", solid("#ff0000"));
    dir.write("art/blue.svg", solid("#0000ff"));
    sdl::Libraries libraries{0};
    struct Case {
        int w, h;
        engine::Vec3 beyond; // a point in view outside the frame
    };
    for (const Case c : {Case{160, 120, {0, 3.6f, 0}}, Case{252, 108, {6.5f, 0, 0}}}) {
        headless::Platform platform;
        platform.size = {static_cast<float>(c.w), static_cast<float>(c.h)};
        engine::World world{platform};
        engine::Object& cam = world.create("camera");
        cam.add<engine::Camera>().background = {0, 0, 0, 1};
        cam.transform().set_position({1, 0.5f, -10});
        engine::Object& frame = world.create("frame");
        frame.transform().set_position({1, 0.5f, 0});
        auto& red = frame.add<engine::Sprite>();
        red.image = "red.svg";
        red.size = {32.f / 3, 6};
        engine::Object& far = world.create("far");
        far.transform().set_position(c.beyond + engine::Vec3{1, 0.5f, 0});
        auto& blue = far.add<engine::Sprite>();
        blue.image = "blue.svg";
        blue.size = {0.4f, 0.4f};
        sdl::Offscreen screen(c.w, c.h, {dir.file("art"), dir.file("sound"), ""}, [](std::string_view) {});
        engine::DrawList list;
        engine::build_draw_list(world, list);
        screen.draw(list);
        const bool tall = c.w * 9 < c.h * 16;
        // The frame's edges are the screen's on one axis; on the other there is stage beyond it.
        EXPECT_TRUE(near(screen.pixel(1, c.h / 2), tall ? kRed : kBlack)) << c.w << "x" << c.h;
        EXPECT_TRUE(near(screen.pixel(c.w - 2, c.h / 2), tall ? kRed : kBlack)) << c.w << "x" << c.h;
        EXPECT_TRUE(near(screen.pixel(c.w / 2, 1), tall ? kBlack : kRed)) << c.w << "x" << c.h;
        EXPECT_TRUE(near(screen.pixel(c.w / 2, c.h - 2), tall ? kBlack : kRed)) << c.w << "x" << c.h;
        const engine::Vec2 p = world.world_to_screen(far.transform().position());
        EXPECT_TRUE(near(screen.pixel(static_cast<int>(p.x), static_cast<int>(p.y)), kBlue))
            << c.w << "x" << c.h;
    }
}

TEST(SvgViewBox, TheRootsBoxOrItsSize) {
    using Box = std::array<double, 4>;
    EXPECT_EQ(sdl::svg_view_box(R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" width="40" )"
                                R"(height="20" viewBox="-1 0.5 4 2"><rect stroke-width="1"/></svg>)"),
              (Box{-1, 0.5, 4, 2}));
    // Without a viewBox the size stands for it.
    EXPECT_EQ(sdl::svg_view_box(R"(<svg width="8px" height="4px"><g/></svg>)"), (Box{0, 0, 8, 4}));
    // What it cannot frame is drawn at its own proportions.
    for (const char* odd : {R"(<svg width="100%" height="50%"></svg>)", "<svg viewBox=\"0 0 1\"></svg>",
                            "no svg here", R"(<svg width="8" height="4"/>)",
                            R"(<svg width="8" height='4></svg>)", R"(<svg viewBox="0 0 0 4"></svg>)"})
        EXPECT_FALSE(sdl::svg_view_box(odd)) << odd;
}

TEST(RasterSteps, StepsOfAQuarter) {
    struct Case {
        float needed;
        int width;
    };
    for (const Case c :
         {Case{0, 1}, Case{1, 1}, Case{1.1f, 2}, Case{100, 109}, Case{108, 109}, Case{110, 136}})
        EXPECT_EQ(sdl::bucket_side(c.needed), c.width) << c.needed;
}

} // namespace

#endif
