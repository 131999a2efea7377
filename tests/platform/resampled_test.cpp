// Scaled and turned copies resampled once into kept textures draw what SDL's software renderer
// draws for them: a scaled one the very same pixels, a turned one the same but for a thin edge
// where the nearest pixel falls the other way; and drawing the same copy again reuses its pixels.
// A turned copy drawn straight into the screen draws what its kept texture would.
#ifdef STORYGAME_HAVE_SDL

#include "platform/sdl/blit.hpp"
#include "platform/sdl/libraries.hpp"
#include "platform/sdl/resampled.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr int kW = 160, kH = 120;

struct Screen {
    Screen() {
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888));
        renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
        SDL_SetRenderDrawColor(renderer.get(), 20, 40, 60, 255);
        SDL_RenderClear(renderer.get());
    }
    Uint32 at(int x, int y) const {
        return static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
    }
    sdl::SurfacePtr surface;
    sdl::RendererPtr renderer;
};

// A raster with something different in every corner, a soft edge and a clear hole.
sdl::SurfacePtr art_pixels(int w, int h) {
    sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Uint32 a = x == 0 || y == 0                                            ? 0x80
                             : (x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) < 9 ? 0
                                                                                         : 0xff;
            px[y * s->pitch / 4 + x] = a << 24 | static_cast<Uint32>(x * 255 / w) << 16 |
                                       static_cast<Uint32>(y * 255 / h) << 8 | (x < w / 2 ? 0x30u : 0xc0u);
        }
    return s;
}
sdl::TexturePtr art(SDL_Renderer* r, int w, int h) {
    const sdl::SurfacePtr s = art_pixels(w, h);
    sdl::TexturePtr t(SDL_CreateTextureFromSurface(r, s.get()));
    SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    return t;
}

// Equal but for what taking the raster's next pixel changes (its colours step by 4 or 5 a pixel).
bool alike(Uint32 a, Uint32 b) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > 12)
            return false;
    return true;
}

sdl::Copy copy_of(SDL_Texture* t, SDL_FRect dst, double angle, std::uint8_t flip) {
    sdl::Copy c;
    c.serial = 1;
    c.texture = t;
    c.dst = dst;
    c.center = {dst.w / 2, dst.h / 2};
    c.angle = angle;
    c.flip = flip;
    c.r = 250, c.g = 200, c.b = 255, c.a = 230;
    c.crisp = angle != 0;
    c.resampled = true;
    c.bounds = sdl::copy_bounds(c.dst, c.center, c.angle, {0, 0, kW, kH});
    return c;
}

// What SDL's software renderer draws for the copy.
void sdl_draws(SDL_Renderer* r, const sdl::Copy& c) {
    SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(c.texture, c.a);
    SDL_SetTextureScaleMode(c.texture, c.crisp ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_RenderCopyExF(r, c.texture, nullptr, &c.dst, c.angle, &c.center,
                      static_cast<SDL_RendererFlip>(c.flip));
    SDL_RenderFlush(r);
}

// Draws the copy from its resampled pixels, as the renderer does; false when there are none.
bool draws_resampled(sdl::ResampledCopies& resampled, SDL_Renderer* r, const sdl::Copy& c) {
    const auto ready = resampled.get(c);
    if (!ready) return false;
    SDL_SetTextureColorMod(ready->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(ready->texture, c.a);
    SDL_SetTextureBlendMode(ready->texture, SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(r, ready->texture, &ready->from, &ready->at);
    SDL_RenderFlush(r);
    return true;
}

TEST(ResampledCopies, DrawWhatSdlDraws) {
    sdl::Libraries libraries{0};
    struct Case {
        const char* what;
        SDL_FRect dst;
        double angle;
        std::uint8_t flip;
        double most_differing; // a share of the drawing's pixels: turned, about its outline
    };
    const Case cases[] = {
        {"scaled up", {20, 10, 90, 70}, 0, 0, 0},
        {"scaled down, partly off the screen", {-15, 60, 40, 30}, 0, 0, 0},
        {"turned", {40, 20, 60, 50}, 30, 0, 0.08},
        {"turned a quarter", {40, 20, 60, 50}, 90, 0, 0.08},
        {"turned and mirrored", {40, 20, 60, 50}, -135, SDL_FLIP_HORIZONTAL, 0.08},
        {"mirrored both ways", {40, 20, 60, 50}, 0, SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL, 0},
        {"scaled and turned, partly off the screen", {110, 70, 90, 40}, 200, SDL_FLIP_VERTICAL, 0.08},
    };
    for (const Case& k : cases) {
        Screen ours, theirs;
        const sdl::TexturePtr a = art(ours.renderer.get(), 60, 50), b = art(theirs.renderer.get(), 60, 50);
        sdl::ResampledCopies resampled(ours.renderer.get());
        ASSERT_TRUE(draws_resampled(resampled, ours.renderer.get(), copy_of(a.get(), k.dst, k.angle, k.flip)))
            << k.what;
        sdl_draws(theirs.renderer.get(), copy_of(b.get(), k.dst, k.angle, k.flip));
        int differing = 0, drawn = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                differing += !alike(ours.at(x, y), theirs.at(x, y));
                drawn += theirs.at(x, y) != 0xff14283cu;
            }
        ASSERT_GT(drawn, 400) << k.what;
        EXPECT_LE(differing, k.most_differing * drawn) << k.what << ": " << differing << " of " << drawn;
    }
}

TEST(ResampledCopies, AMovedCopyKeepsItsPixelsAndAChangedOneGetsNewOnes) {
    sdl::Libraries libraries{0};
    Screen screen;
    const sdl::TexturePtr t = art(screen.renderer.get(), 60, 50);
    sdl::ResampledCopies resampled(screen.renderer.get());
    ASSERT_TRUE(resampled.get(copy_of(t.get(), {10, 10, 80, 60}, 0, 0)));
    resampled.end_frame();
    ASSERT_TRUE(resampled.get(copy_of(t.get(), {30, 20, 80, 60}, 0, 0))); // moved: the same pixels
    ASSERT_TRUE(resampled.get(copy_of(t.get(), {30, 20, 40, 30}, 0, 0))); // smaller, in the same frame
    EXPECT_EQ(resampled.held(), 2u);
    resampled.end_frame();
    ASSERT_TRUE(resampled.get(copy_of(t.get(), {30, 20, 60, 60}, 25, 0)));
    EXPECT_EQ(resampled.held(), 3u);
    // What is not drawn for a while goes.
    for (int i = 0; i < 200; ++i) resampled.end_frame();
    EXPECT_EQ(resampled.held(), 0u);
}

// A copy that changes size every frame is made again every frame, but into the texture it had:
// a panel scaling open up to its raster's size has room for all of it from the first, and a bar
// stretched past its raster's size as it fills grows its texture by half again, not a pixel a frame.
TEST(ResampledCopies, ACopyGrowingFrameByFrameSeldomNeedsANewTexture) {
    sdl::Libraries libraries{0};
    Screen screen;
    const sdl::TexturePtr panel = art(screen.renderer.get(), 400, 300),
                          bar = art(screen.renderer.get(), 20, 30);
    sdl::ResampledCopies resampled(screen.renderer.get());
    for (int i = 1; i <= 40; ++i) {
        ASSERT_TRUE(resampled.get(copy_of(panel.get(), {0, 0, 10.f * i, 7.5f * i}, 0, 0)));
        resampled.end_frame();
    }
    EXPECT_EQ(resampled.textures_made(), 1u);
    for (int w = 21; w <= 1200; w += 3) {
        sdl::Copy c = copy_of(bar.get(), {0, 0, static_cast<float>(w), 30}, 0, 0);
        c.serial = 2;
        ASSERT_TRUE(resampled.get(c));
        resampled.end_frame();
    }
    EXPECT_LE(resampled.textures_made(), 1u + 11u);
}

TEST(ResampledCopies, ATurnedCopyDrawnStraightIntoTheScreenIsTheCopyOfItsTurnedTexture) {
    sdl::Libraries libraries{0};
    const struct {
        SDL_FRect dst;
        double angle;
        std::uint8_t flip;
    } cases[] = {{{40, 20, 60, 50}, 30, 0},
                 {{30, 10, 90, 70}, -135, SDL_FLIP_HORIZONTAL},
                 {{110, 70, 90, 40}, 200, SDL_FLIP_VERTICAL}};
    // Damage in three pieces, the last reaching past the screen.
    const SDL_Rect clips[] = {{0, 0, kW, 37}, {0, 37, 71, 50}, {71, 37, kW, kH}};
    for (const auto& k : cases) {
        Screen straight, kept;
        // The art as the software renderer's streaming texture, whose pixels can be read.
        const sdl::SurfacePtr pixels = art_pixels(60, 50);
        const sdl::TexturePtr a(sdl::upload(straight.renderer.get(), pixels.get()));
        const sdl::TexturePtr b(sdl::upload(kept.renderer.get(), pixels.get()));
        const sdl::Copy ca = copy_of(a.get(), k.dst, k.angle, k.flip),
                        cb = copy_of(b.get(), k.dst, k.angle, k.flip);
        const sdl::Tint tint{ca.r, ca.g, ca.b, ca.a};
        sdl::ResampledCopies ours(straight.renderer.get()), theirs(kept.renderer.get());
        const auto ready = theirs.get(cb);
        ASSERT_TRUE(ready);
        const sdl::Pixels turned = sdl::texture_pixels(ready->texture);
        ASSERT_TRUE(turned);
        for (const SDL_Rect& clip : clips) {
            ASSERT_TRUE(ours.draw_turned(ca, straight.surface.get(), clip, tint));
            sdl::blit(turned, ready->from, kept.surface.get(), {ready->at.x, ready->at.y}, clip, tint, false);
        }
        EXPECT_EQ(ours.held(), 0u); // nothing kept for it
        int differing = 0, drawn = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                differing += straight.at(x, y) != kept.at(x, y);
                drawn += kept.at(x, y) != 0xff14283cu;
            }
        EXPECT_GT(drawn, 400) << k.angle;
        EXPECT_EQ(differing, 0) << k.angle;
    }
}

} // namespace

#endif
