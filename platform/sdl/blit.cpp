// SDL's blits of ARGB8888 pixels, four at a time. Three kinds, as SDL picks them:
//  - copied (no blending, no tint): the rows as they are;
//  - blended with no tint: each channel s * a / 256 + d * (255 - a) / 256, the alpha channel
//    s * 255 / 256 + d * (255 - a) / 256, each term cut to a whole number; a pixel of alpha 0
//    leaves the screen as it is and one of alpha 255 replaces it (SDL's pixel-alpha blitter);
//  - tinted: the colour and alpha scaled by the tint, x * t / 255, then, blended, the colour by
//    the alpha, and each channel s + (255 - a) * d / 255 (SDL's generated blitters).
#include "platform/sdl/blit.hpp"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sdl {

namespace {

constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;

Uint32 div255(Uint32 x) {
    return (x * 0x8081u) >> 23; // x / 255 for every x below 65536
}

// One channel of each kind, the shift picking it.
Uint32 blend_pixel(Uint32 s, Uint32 d) {
    const Uint32 a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    Uint32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const Uint32 sc = (s >> shift) & 0xff, dc = (d >> shift) & 0xff;
        const Uint32 sa = shift == 24 ? 255 : a;
        out |= (((sc * sa) >> 8) + ((dc * (255 - a)) >> 8)) << shift;
    }
    return out;
}

Uint32 tint_pixel(Uint32 s, Uint32 d, const Uint32 (&mod)[4], bool solid) {
    Uint32 c[4];
    for (int i = 0; i < 4; ++i) c[i] = div255(((s >> (8 * i)) & 0xff) * mod[i]);
    if (!solid) {
        const Uint32 a = c[3];
        for (int i = 0; i < 3; ++i) c[i] = div255(c[i] * a);
        for (int i = 0; i < 4; ++i) c[i] += div255((255 - a) * ((d >> (8 * i)) & 0xff));
    }
    return c[0] | c[1] << 8 | c[2] << 16 | c[3] << 24;
}

#if defined(__SSE2__)
// x / 255 in each 16-bit lane, for x below 65536.
__m128i div255(__m128i x) {
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// The alpha of each of two pixels (lanes 3 and 7) in all four of its lanes.
__m128i spread_alpha(__m128i p) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(p, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// Two pixels in 16-bit lanes, blended as blend_pixel() blends them (its alpha-0 and alpha-255
// cases aside).
__m128i blend_two(__m128i s, __m128i d) {
    const __m128i a = spread_alpha(s);
    const __m128i alpha_lanes = _mm_set_epi16(0xff, 0, 0, 0, 0xff, 0, 0, 0);
    const __m128i sa = _mm_or_si128(a, alpha_lanes);           // a, a, a, 255
    const __m128i da = _mm_xor_si128(a, _mm_set1_epi16(0xff)); // 255 - a
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, sa), 8),
                         _mm_srli_epi16(_mm_mullo_epi16(d, da), 8));
}

void blend_row(const Uint32* s, Uint32* d, int n) {
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        const __m128i alpha = _mm_srli_epi32(sp, 24);
        const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
        const int clear_mask = _mm_movemask_epi8(clear);
        if (clear_mask == 0xffff) continue; // nothing of it shows
        const __m128i full = _mm_cmpeq_epi32(alpha, _mm_set1_epi32(255));
        if (_mm_movemask_epi8(full) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), sp);
            continue;
        }
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        const __m128i lo = blend_two(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero));
        const __m128i hi = blend_two(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero));
        __m128i out = _mm_packus_epi16(lo, hi);
        out = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(clear, full), out),
                           _mm_or_si128(_mm_and_si128(clear, dp), _mm_and_si128(full, sp)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), out);
    }
    for (; x < n; ++x) d[x] = blend_pixel(s[x], d[x]);
}

// Two pixels in 16-bit lanes, tinted as tint_pixel() tints them.
__m128i tint_two(__m128i s, __m128i d, __m128i mod, bool solid) {
    s = div255(_mm_mullo_epi16(s, mod));
    if (solid) return s;
    const __m128i a = spread_alpha(s);
    const __m128i alpha_lanes = _mm_set_epi16(0xff, 0, 0, 0, 0xff, 0, 0, 0);
    s = div255(_mm_mullo_epi16(s, _mm_or_si128(a, alpha_lanes)));
    return _mm_add_epi16(s, div255(_mm_mullo_epi16(d, _mm_xor_si128(a, _mm_set1_epi16(0xff)))));
}

void tint_row(const Uint32* s, Uint32* d, int n, const Uint32 (&mod)[4], bool solid) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i m =
        _mm_set_epi16(static_cast<short>(mod[3]), static_cast<short>(mod[2]), static_cast<short>(mod[1]),
                      static_cast<short>(mod[0]), static_cast<short>(mod[3]), static_cast<short>(mod[2]),
                      static_cast<short>(mod[1]), static_cast<short>(mod[0]));
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        const __m128i lo = tint_two(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero), m, solid);
        const __m128i hi = tint_two(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero), m, solid);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_packus_epi16(lo, hi));
    }
    for (; x < n; ++x) d[x] = tint_pixel(s[x], d[x], mod, solid);
}
#else
void blend_row(const Uint32* s, Uint32* d, int n) {
    for (int x = 0; x < n; ++x) d[x] = blend_pixel(s[x], d[x]);
}

void tint_row(const Uint32* s, Uint32* d, int n, const Uint32 (&mod)[4], bool solid) {
    for (int x = 0; x < n; ++x) d[x] = tint_pixel(s[x], d[x], mod, solid);
}
#endif

Uint32* row_of(SDL_Surface* s, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                     static_cast<std::ptrdiff_t>(y) * s->pitch);
}

bool meet(SDL_Rect& r, const SDL_Rect& o) {
    SDL_Rect out;
    if (!SDL_IntersectRect(&r, &o, &out)) return false;
    r = out;
    return true;
}
} // namespace

SDL_Texture* upload(SDL_Renderer* renderer, SDL_Surface* surface) {
    SDL_RendererInfo info{};
    if (surface->format->format != kFormat || SDL_GetRendererInfo(renderer, &info) != 0 ||
        !(info.flags & SDL_RENDERER_SOFTWARE))
        return SDL_CreateTextureFromSurface(renderer, surface);
    SDL_Texture* t =
        SDL_CreateTexture(renderer, kFormat, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
    if (t && SDL_UpdateTexture(t, nullptr, surface->pixels, surface->pitch) != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    return t;
}

Pixels texture_pixels(SDL_Texture* texture) {
    Uint32 format = 0;
    int access = 0, w = 0, h = 0;
    if (!texture || SDL_QueryTexture(texture, &format, &access, &w, &h) != 0 || format != kFormat ||
        access != SDL_TEXTUREACCESS_STREAMING)
        return {};
    // The software renderer hands out the texture's own pixels and does nothing to unlock them.
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return {};
    SDL_UnlockTexture(texture);
    return {static_cast<const Uint32*>(pixels), pitch / 4, w, h};
}

bool blits_into(const SDL_Surface* surface) {
    return surface &&
           (surface->format->format == kFormat || surface->format->format == SDL_PIXELFORMAT_RGB888) &&
           surface->pitch % 4 == 0 && !SDL_MUSTLOCK(surface);
}

void fill(SDL_Surface* to, const SDL_Rect& rect, Uint8 r, Uint8 g, Uint8 b, std::span<const SDL_Rect> covered,
          std::vector<int>& bands, std::vector<std::pair<int, int>>& spans) {
    SDL_Rect in = rect;
    if (!meet(in, {0, 0, to->w, to->h})) return;
    const Uint32 colour = SDL_MapRGBA(to->format, r, g, b, 255);
    // In bands of rows that the same covered rectangles cross, the gaps between them.
    bands.assign({in.y, in.y + in.h});
    for (const SDL_Rect& c : covered) bands.insert(bands.end(), {c.y, c.y + c.h});
    std::sort(bands.begin(), bands.end());
    bands.erase(std::unique(bands.begin(), bands.end()), bands.end());
    for (std::size_t i = 0; i + 1 < bands.size(); ++i) {
        const int y0 = std::max(bands[i], in.y), y1 = std::min(bands[i + 1], in.y + in.h);
        if (y0 >= y1) continue;
        spans.clear();
        for (const SDL_Rect& c : covered)
            if (c.y <= y0 && c.y + c.h >= y1) spans.emplace_back(c.x, c.x + c.w);
        std::sort(spans.begin(), spans.end());
        spans.emplace_back(in.x + in.w, in.x + in.w);
        int x = in.x;
        for (const auto& [from, to_x] : spans) {
            if (from > x) {
                const int end = std::min(from, in.x + in.w);
                for (int y = y0; y < y1; ++y) std::fill(row_of(to, y) + x, row_of(to, y) + end, colour);
            }
            x = std::max(x, to_x);
            if (x >= in.x + in.w) break;
        }
    }
}

void blit(const Pixels& from, SDL_Rect src, SDL_Surface* to, SDL_Point at, const SDL_Rect& clip, Tint tint,
          bool solid, bool flip_x, bool flip_y) {
    // As SDL clips a blit: the source to its surface, then what lands to the clip and the screen.
    // Mirrored, what the source loses on one side the copy loses on the other.
    SDL_Rect in = src;
    if (!meet(in, {0, 0, from.w, from.h})) return;
    const int cut_x = flip_x ? src.x + src.w - in.x - in.w : in.x - src.x;
    const int cut_y = flip_y ? src.y + src.h - in.y - in.h : in.y - src.y;
    SDL_Rect dst{at.x + cut_x, at.y + cut_y, in.w, in.h};
    SDL_Rect shown = dst;
    if (!meet(shown, clip) || !meet(shown, {0, 0, to->w, to->h})) return;
    // The source pixel of the first one shown, and the way along the source a row and a pixel go.
    const int sx = flip_x ? in.x + in.w - 1 - (shown.x - dst.x) : in.x + shown.x - dst.x;
    const int sy = flip_y ? in.y + in.h - 1 - (shown.y - dst.y) : in.y + shown.y - dst.y;
    const int step_y = flip_y ? -1 : 1;
    const bool tinted = (tint.r & tint.g & tint.b & tint.a) != 255;
    const Uint32 mod[4] = {tint.b, tint.g, tint.r, tint.a};
    const auto draw = [&](const Uint32* s, Uint32* d, int n) {
        if (tinted)
            tint_row(s, d, n, mod, solid);
        else if (solid)
            std::memcpy(d, s, static_cast<std::size_t>(n) * 4);
        else
            blend_row(s, d, n);
    };
    for (int y = 0; y < shown.h; ++y) {
        const Uint32* s = from.data + static_cast<std::ptrdiff_t>(sy + y * step_y) * from.pitch + sx;
        Uint32* d = row_of(to, shown.y + y) + shown.x;
        if (!flip_x) {
            draw(s, d, shown.w);
            continue;
        }
        // A mirrored row is read backwards into a run on the stack, a run at a time.
        constexpr int kRun = 256;
        Uint32 run[kRun];
        for (int done = 0; done < shown.w; done += kRun) {
            const int n = std::min(kRun, shown.w - done);
            for (int i = 0; i < n; ++i) run[i] = s[-(done + i)];
            draw(run, d + done, n);
        }
    }
}

} // namespace sdl
