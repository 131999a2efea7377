// Drawings rasterised from their parsed shapes, a part at a time, against SDL_image rasterising the
// text of the same drawing with its root narrowed to that part: the same pixels, to the bit, for
// the shipped backgrounds and for small drawings whose strokes and corners reach into a part from
// outside it.
#ifdef STORYGAME_HAVE_SDL

#include "platform/sdl/libraries.hpp"
#include "platform/sdl/sdl_ptr.hpp"
#include "platform/sdl/svg_shapes.hpp"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Box = std::array<double, 4>;

// A file that can't be opened gives an empty string here, not an error.
std::string art(const std::string& name) {
    std::ifstream in(std::string(STORYGAME_SOURCE_DIR) + "/assets/art/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The drawing's text with its root framing only the part of it drawn at width x height.
std::string narrowed(const std::string& svg, Box box, int width, int height, sdl::SvgShapes::Part part) {
    // Drawing units per output pixel, kept apart for x and y because a drawing may be stretched.
    // For "reaching, a part" both are 0.5 (200 / 400 and 100 / 200), so the part {100, 50, 160,
    // 90} becomes the viewBox 40 20 80 45: -10 + 100 * 0.5, -5 + 50 * 0.5, 160 * 0.5 and 90 * 0.5.
    const double ux = box[2] / width, uy = box[3] / height;
    char frame[240];
    // With preserveAspectRatio="none" the narrowed box fills the part on both axes even when the
    // two scales differ; the default would fit it evenly and centre it. Nine significant digits
    // keep rounding of the frame from moving edges, since the comparison is exact.
    std::snprintf(frame, sizeof frame,
                  R"( width="%d" height="%d" viewBox="%.9g %.9g %.9g %.9g" preserveAspectRatio="none")",
                  part.w, part.h, box[0] + part.x * ux, box[1] + part.y * uy, part.w * ux, part.h * uy);
    // The text must hold an "<svg" root whose attributes contain no '>', because the first one
    // found is taken as the end of the tag.
    const std::size_t open = svg.find("<svg"), close = svg.find('>', open);
    // The old frame attributes go first, so that none appears twice once the new ones are added.
    // The leading \s keeps names such as stroke-width from matching at their tail, and only the
    // root tag is searched, so the widths and heights of the shapes inside stay.
    const std::string root =
        std::regex_replace(svg.substr(open, close - open),
                           std::regex(R"re(\s(width|height|viewBox|preserveAspectRatio)="[^"]*")re"), "");
    return svg.substr(0, open) + root + frame + svg.substr(close);
}

// What SDL_image makes of the text, `width` wide (0: its own size), as ARGB8888 rows.
std::vector<std::uint32_t> sdl_image(const std::string& svg, int width, int& w, int& h) {
    // The stream reads the string's own bytes without copying them, so `svg` has to outlive it.
    // The loader does not close it, hence the explicit close below.
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    sdl::SurfacePtr s(IMG_LoadSizedSVG_RW(rw, width, 0));
    SDL_RWclose(rw);
    // On failure w and h keep the caller's values. The callers start them at 0, so their size
    // assertions fail before any pixel is compared.
    if (!s) return {};
    // The converted surface is made before reset() frees the old one, so passing s.get() here is
    // sound.
    s.reset(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    w = s->w;
    h = s->h;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
    // Rows are copied one by one because a surface's pitch can be wider than its w * 4 bytes of
    // pixels.
    for (int y = 0; y < h; ++y)
        std::memcpy(&out[static_cast<std::size_t>(y) * w],
                    static_cast<std::uint8_t*>(s->pixels) + y * s->pitch, static_cast<std::size_t>(w) * 4);
    return out;
}

// Pixels that differ, and the first of them.
::testing::AssertionResult same(const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& want,
                                int w) {
    // The loop below indexes both vectors by the length of `got`, so unequal sizes have to stop
    // here.
    if (got.size() != want.size()) return ::testing::AssertionFailure() << "sizes differ";
    std::size_t differ = 0, first = 0;
    // The count goes up only on a mismatch, and `first` is set only while it was still 0, so it
    // keeps the earliest index. In rows 160 wide, index 325 is reported as (5, 2).
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i] && differ++ == 0) first = i;
    if (differ == 0) return ::testing::AssertionSuccess();
    char at[160];
    std::snprintf(at, sizeof at, "%zu pixels differ, the first at (%zu, %zu): %08x, not %08x", differ,
                  first % static_cast<std::size_t>(w), first / static_cast<std::size_t>(w), got[first],
                  want[first]);
    return ::testing::AssertionFailure() << at;
}

// Strokes and a mitred corner whose outlines end outside the part (x from 100, y from 50 at
// 400 x 200) but reach into it, a shape wholly outside it, a turned one and a gradient.
const std::string kReaching =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="200" viewBox="-10 -5 200 100">)svg"
    R"svg(<defs><linearGradient id="g" x1="0%" y1="0%" x2="100%" y2="100%"><stop offset="0" stop-color="#204080"/>)svg"
    R"svg(<stop offset="1" stop-color="#f0c020" stop-opacity="0.5"/></linearGradient></defs>)svg"
    R"svg(<rect x="-10" y="-5" width="200" height="60" fill="url(#g)"/>)svg"
    R"svg(<line x1="38" y1="-5" x2="38" y2="95" stroke="#c03030" stroke-width="6"/>)svg"
    R"svg(<polyline points="0,0 36,16 0,32" fill="none" stroke="#308030" stroke-width="4" stroke-linejoin="miter"/>)svg"
    R"svg(<rect x="60" y="17" width="30" height="6" fill="#3030c0" stroke="#000" stroke-width="3" stroke-linejoin="round"/>)svg"
    R"svg(<circle cx="170" cy="80" r="8" fill="#808080"/>)svg"
    R"svg(<rect x="120" y="40" width="20" height="20" fill="#c0c030" opacity="0.7" transform="rotate(30 130 50)"/>)svg"
    R"svg(</svg>)svg";

TEST(SvgShapes, APartIsTheDrawingNarrowedToIt) {
    const sdl::Libraries libraries{0};
    struct Case {
        std::string name, svg;
        Box box;
        int width, height;
        sdl::SvgShapes::Part part;
    };
    const std::string street = art("street_bg.svg"), park = art("park_bg.svg");
    // narrowed() frames its part from these numbers and not from the file, so they must equal each
    // drawing's own viewBox; otherwise the expected picture shows another region.
    const Box street_box{0, 0, 3600, 1200}, park_box{-90, -140, 2580, 1480};
    // The cases cover even and uneven scales. The street is drawn at 0.9 pixels a unit both ways,
    // the stretched drawing at 1.5 across and 2.6 down. The last street tile ends exactly on the
    // picture's edge: 3100 + 140 = 3240 and 980 + 100 = 1080.
    const std::vector<Case> cases{
        {"reaching, whole", kReaching, {-10, -5, 200, 100}, 400, 200, {0, 0, 400, 200}},
        {"reaching, a part", kReaching, {-10, -5, 200, 100}, 400, 200, {100, 50, 160, 90}},
        {"reaching, stretched", kReaching, {-10, -5, 200, 100}, 300, 260, {75, 65, 120, 100}},
        {"street, a tile", street, street_box, 3240, 1080, {1500, 540, 256, 256}},
        {"street, a row of tiles", street, street_box, 3240, 1080, {395, 237, 1920, 216}},
        {"street, the last tile", street, street_box, 3240, 1080, {3100, 980, 140, 100}},
        {"park, a tile stretched", park, park_box, 2000, 1300, {611, 404, 256, 256}},
    };
    for (const Case& c : cases) {
        const auto shapes = sdl::SvgShapes::parse(c.svg);
        ASSERT_TRUE(shapes && shapes->framed()) << c.name;
        // The buffer holds the part alone, packed with no gap between rows, so its stride is the
        // part's width times 4 bytes.
        std::vector<std::uint32_t> got(static_cast<std::size_t>(c.part.w) * c.part.h);
        ASSERT_TRUE(shapes->rasterise(c.width, c.height, c.part, got.data(), c.part.w * 4)) << c.name;
        int w = 0, h = 0;
        // Width 0 leaves the size to the root, which narrowed() has set to the part's own, so both
        // pictures are compared pixel for pixel without scaling.
        const auto want = sdl_image(narrowed(c.svg, c.box, c.width, c.height, c.part), 0, w, h);
        ASSERT_EQ(w, c.part.w) << c.name;
        ASSERT_EQ(h, c.part.h) << c.name;
        EXPECT_TRUE(same(got, want, w)) << c.name;
    }
}

TEST(SvgShapes, ADrawingWithNoBoxAtItsOwnProportions) {
    const sdl::Libraries libraries{0};
    // The root has no viewBox, width or height, so nothing but the shapes themselves can give its
    // size.
    const std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg"><circle cx="30" cy="20" r="10" fill="#c03030"/>)"
        R"(<rect x="25" y="25" width="30" height="8" fill="#3030c0"/></svg>)";
    const auto shapes = sdl::SvgShapes::parse(svg);
    ASSERT_TRUE(shapes);
    EXPECT_FALSE(shapes->framed());
    std::vector<std::uint32_t> part(4);
    EXPECT_FALSE(shapes->rasterise(10, 10, {0, 0, 2, 2}, part.data(), 8)); // no box to narrow
    // Only the width is asked for. The height comes back from own_size(), sizes the buffer, and
    // must then match the one SDL_image arrives at for the same width.
    const auto [w, h] = shapes->own_size(90);
    std::vector<std::uint32_t> got(static_cast<std::size_t>(w) * h);
    shapes->rasterise_own(90, got.data(), w * 4);
    int sw = 0, sh = 0;
    const auto want = sdl_image(svg, 90, sw, sh);
    ASSERT_EQ(sw, w);
    ASSERT_EQ(sh, h);
    EXPECT_TRUE(same(got, want, w));
}

TEST(SvgShapes, WhatHoldsNoPictureAndPartsOutsideAreRefused) {
    for (const char* text : {"these are words, not a drawing", "<svg/>", "<svg></svg>"})
        EXPECT_FALSE(sdl::SvgShapes::parse(text)) << text;
    const auto shapes = sdl::SvgShapes::parse(kReaching);
    ASSERT_TRUE(shapes);
    std::vector<std::uint32_t> pixels(400 * 200);
    // Each part breaks one bound: the first ends at 300 + 101 = 401, one pixel past the width of
    // 400, the second starts above the top, and the third has no width.
    for (const sdl::SvgShapes::Part part :
         {sdl::SvgShapes::Part{300, 0, 101, 10}, sdl::SvgShapes::Part{0, -1, 10, 10},
          sdl::SvgShapes::Part{0, 0, 0, 10}})
        EXPECT_FALSE(shapes->rasterise(400, 200, part, pixels.data(), 400 * 4));
}

TEST(SvgShapes, OneParseServesThreadsAtOnce) {
    // The drawing is parsed by the first thread that asks; every thread's tile is the one a
    // thread alone makes.
    const auto file = std::make_shared<const std::vector<char>>(kReaching.begin(), kReaching.end());
    // This one drawing is shared by all the threads; each of them writes only to its own tile.
    const sdl::SvgDrawing drawing(file);
    const sdl::SvgShapes::Part part{40, 20, 200, 120};
    std::vector<std::vector<std::uint32_t>> tiles(4, std::vector<std::uint32_t>(200 * 120));
    {
        // The block ends the threads' lives: a jthread joins when destroyed, so all four tiles are
        // finished before they are compared below.
        std::vector<std::jthread> threads;
        for (auto& tile : tiles)
            threads.emplace_back([&] { drawing.shapes()->rasterise(400, 200, part, tile.data(), 200 * 4); });
    }
    std::vector<std::uint32_t> alone(200 * 120);
    // The reference comes from a separate parse on this thread, so it shares no state with the
    // drawing under test.
    sdl::SvgShapes::parse(kReaching)->rasterise(400, 200, part, alone.data(), 200 * 4);
    for (const auto& tile : tiles) EXPECT_TRUE(same(tile, alone, 200));
}

} // namespace

#endif
