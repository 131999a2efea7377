// Copies drawn into the software renderer's surface by our own blits give the very pixels SDL's
// blits give: every alpha, tinted or not, blended or copied, clipped, mirrored, into a surface with alpha
// and into a window's without.
#ifdef STORYGAME_HAVE_SDL

#include "platform/sdl/blit.hpp"
#include "platform/sdl/libraries.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

constexpr int kW = 67, kH = 41; // odd sizes: rows that end between groups of four pixels

sdl::SurfacePtr noise(Uint32 format, int w, int h, std::mt19937& rng) {
    sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
    std::uniform_int_distribution<Uint32> any(0, 0xffffffff), pick(0, 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Uint32 p = any(rng);
            // Art is mostly clear or opaque, with its soft edges in between.
            const Uint32 kind = pick(rng);
            if (kind == 0) p &= 0x00ffffff;
            if (kind == 1) p |= 0xff000000;
            static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = p;
        }
    return s;
}

std::string first_difference(const SDL_Surface& a, const SDL_Surface& b, Uint32 compared) {
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            const Uint32 pa = static_cast<const Uint32*>(a.pixels)[y * a.pitch / 4 + x] & compared;
            const Uint32 pb = static_cast<const Uint32*>(b.pixels)[y * b.pitch / 4 + x] & compared;
            if (pa != pb) {
                char text[96];
                std::snprintf(text, sizeof text, "(%d, %d): %08x, SDL %08x", x, y, pa, pb);
                return text;
            }
        }
    return "";
}

TEST(Blit, DrawsWhatSdlsBlitsDraw) {
    sdl::Libraries libraries{0};
    struct Case {
        const char* what;
        sdl::Tint tint;
        bool solid;
        SDL_Rect src;
        SDL_Point at;
        SDL_Rect clip;
        bool flip_x = false, flip_y = false; // SDL's side: its blit of the art mirrored beforehand
        int screen_w = kW;
    };
    const Case cases[] = {
        {"blended", {}, false, {0, 0, 50, 30}, {5, 4}, {0, 0, kW, kH}},
        {"copied", {}, true, {0, 0, 50, 30}, {5, 4}, {0, 0, kW, kH}},
        {"blended, faded", {255, 255, 255, 140}, false, {0, 0, 50, 30}, {9, 7}, {0, 0, kW, kH}},
        {"blended, tinted", {200, 90, 255, 255}, false, {0, 0, 50, 30}, {9, 7}, {0, 0, kW, kH}},
        {"blended, tinted and faded", {10, 250, 128, 3}, false, {0, 0, 50, 30}, {1, 2}, {0, 0, kW, kH}},
        {"copied, tinted", {77, 255, 180, 255}, true, {0, 0, 50, 30}, {1, 2}, {0, 0, kW, kH}},
        {"a part, clipped and off the screen", {}, false, {7, 3, 40, 35}, {-11, 20}, {2, 5, 30, 33}},
        {"tinted, clipped and off the screen",
         {90, 90, 90, 200},
         false,
         {7, 3, 40, 35},
         {40, -6},
         {3, 1, 60, 20}},
        {"mirrored", {}, false, {0, 0, 50, 40}, {5, 0}, {0, 0, kW, kH}, true},
        {"upside down, copied", {}, true, {0, 0, 50, 40}, {5, 0}, {0, 0, kW, kH}, false, true},
        // Wider than a run of the mirrored row, cut on every side.
        {"mirrored both ways, a part off the art and the screen, tinted",
         {120, 255, 60, 180},
         false,
         {-30, -4, 330, 33},
         {-21, 12},
         {0, 3, 290, 30},
         true,
         true,
         290},
    };
    std::mt19937 rng(7);
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888})
        for (const Case& k : cases) {
            const sdl::SurfacePtr art = noise(SDL_PIXELFORMAT_ARGB8888, 300, 40, rng);
            const sdl::SurfacePtr ours = noise(format, k.screen_w, kH, rng);
            const sdl::SurfacePtr theirs(SDL_ConvertSurfaceFormat(ours.get(), format, 0));
            const sdl::Pixels pixels{static_cast<const Uint32*>(art->pixels), art->pitch / 4, art->w, art->h};
            ASSERT_TRUE(sdl::blits_into(ours.get()));
            sdl::blit(pixels, k.src, ours.get(), k.at, k.clip, k.tint, k.solid, k.flip_x, k.flip_y);
            // The part asked for of art mirrored is the mirrored part of the mirrored art.
            SDL_Rect src = k.src;
            auto* row = static_cast<Uint32*>(art->pixels);
            const int pitch = art->pitch / 4;
            if (k.flip_x) {
                for (int y = 0; y < art->h; ++y) std::reverse(row + y * pitch, row + y * pitch + art->w);
                src.x = art->w - src.x - src.w;
            }
            if (k.flip_y) {
                for (int y = 0; y < art->h / 2; ++y)
                    std::swap_ranges(row + y * pitch, row + y * pitch + art->w,
                                     row + (art->h - 1 - y) * pitch);
                src.y = art->h - src.y - src.h;
            }

            SDL_SetSurfaceBlendMode(art.get(), k.solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceColorMod(art.get(), k.tint.r, k.tint.g, k.tint.b);
            SDL_SetSurfaceAlphaMod(art.get(), k.tint.a);
            SDL_SetClipRect(theirs.get(), &k.clip);
            SDL_Rect dst{k.at.x, k.at.y, k.src.w, k.src.h};
            ASSERT_EQ(SDL_BlitSurface(art.get(), &src, theirs.get(), &dst), 0);
            // A window's surface shows no alpha: what lands in its spare byte is no one's business.
            const Uint32 compared = format == SDL_PIXELFORMAT_RGB888 ? 0x00ffffff : 0xffffffff;
            EXPECT_EQ(first_difference(*ours, *theirs, compared), "")
                << k.what << (format == SDL_PIXELFORMAT_RGB888 ? ", no alpha" : "");
        }
}

TEST(Blit, AFillCoversItsRectangleOnTheScreenButWhatOpaqueCopiesWillCover) {
    sdl::Libraries libraries{0};
    std::mt19937 rng(3);
    const sdl::SurfacePtr was = noise(SDL_PIXELFORMAT_ARGB8888, kW, kH, rng);
    const sdl::SurfacePtr ours(SDL_ConvertSurfaceFormat(was.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    const sdl::SurfacePtr theirs(SDL_ConvertSurfaceFormat(was.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    const SDL_Rect rect{-5, 3, 60, 40};
    // Side by side, overlapping, one reaching past the rectangle, one inside another.
    const SDL_Rect covered[] = {{0, 5, 20, 10}, {15, 8, 20, 30}, {40, 0, 30, 12}, {18, 20, 5, 5}};
    std::vector<int> bands;
    std::vector<std::pair<int, int>> spans;
    sdl::fill(ours.get(), rect, 10, 20, 30, covered, bands, spans);
    SDL_FillRect(theirs.get(), &rect, 0xff0a141e);
    SDL_SetSurfaceBlendMode(was.get(), SDL_BLENDMODE_NONE);
    for (SDL_Rect c : covered) {
        SDL_Rect in;
        SDL_IntersectRect(&c, &rect, &in);
        SDL_BlitSurface(was.get(), &in, theirs.get(), &in);
    }
    EXPECT_EQ(first_difference(*ours, *theirs, 0xffffffff), "");
}

} // namespace

#endif
