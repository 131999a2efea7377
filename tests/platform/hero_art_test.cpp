// The hero's drawings as the game's SVG rasteriser draws them: standing and in both walking
// drawings he shows two legs with the background between them, and no arm lies across the front
// of his shirt.
#ifdef STORYGAME_HAVE_SDL

#include "platform/sdl/sdl_ptr.hpp"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// One pixel per viewBox unit: the drawings are 160 x 260 units.
sdl::SurfacePtr draw(const std::string& name) {
    const std::string path = STORYGAME_SOURCE_DIR "/assets/art/" + name;
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return nullptr;
    sdl::SurfacePtr art(IMG_LoadSizedSVG_RW(rw, 160, 260));
    SDL_RWclose(rw);
    if (!art) return nullptr;
    return sdl::SurfacePtr(SDL_ConvertSurfaceFormat(art.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

SDL_Color at(const SDL_Surface& s, int x, int y) {
    const auto* p = static_cast<const Uint8*>(s.pixels) + y * s.pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Runs of solid pixels along a row: the things a horizontal line through the drawing crosses.
int solid_runs(const SDL_Surface& s, int y) {
    int runs = 0;
    bool inside = false;
    for (int x = 0; x < s.w; ++x) {
        const bool solid = at(s, x, y).a > 128;
        runs += solid && !inside;
        inside = solid;
    }
    return runs;
}

bool is_skin(SDL_Color c) {
    const auto near = [&](int r, int g, int b) {
        return std::abs(c.r - r) < 8 && std::abs(c.g - g) < 8 && std::abs(c.b - b) < 8;
    };
    return c.a > 128 && (near(0xF8, 0xC9, 0xA0) || near(0xE2, 0xB8, 0x98));
}

class HeroDrawing : public ::testing::TestWithParam<const char*> {};

TEST_P(HeroDrawing, ShowsTwoLegsAndKeepsHisArmsOffTheFrontOfHisShirt) {
    const sdl::SurfacePtr art = draw(GetParam());
    ASSERT_TRUE(art) << IMG_GetError();
    // Between the shorts and the shoes a line crosses two legs, not one.
    EXPECT_EQ(solid_runs(*art, 228), 2);
    // The middle of the shirt, below the chin and above the shorts, is all shirt.
    int skin = 0;
    for (int y = 150; y < 185; ++y)
        for (int x = 60; x < 90; ++x) skin += is_skin(at(*art, x, y));
    EXPECT_EQ(skin, 0) << "an arm lies across his body";
}

INSTANTIATE_TEST_SUITE_P(StandingAndWalking, HeroDrawing,
                         ::testing::Values("chr.svg", "chr_walk1.svg", "chr_walk2.svg"));

} // namespace

#endif
