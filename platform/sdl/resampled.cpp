// Scaling and turning copies once a frame, into textures kept from frame to frame.
#include "platform/sdl/resampled.hpp"

#include "platform/sdl/blit.hpp"

#include <algorithm>
#include <cmath>

namespace sdl {

namespace {
// What has not been drawn for this many frames is let go; a large texture as soon as a frame
// does not draw it, so that a panel scaling open holds no screenful of pixels after it.
constexpr std::uint64_t kKeepFrames = 120;
constexpr long kLargeBytes = 512 * 1024;
// Larger copies are left to SDL: a texture kept for them would be too big.
constexpr int kLargestSide = 4096;
// Textures grow by half again, in steps of this many pixels a side, so that a copy growing past its
// raster's size seldom needs a new one.
constexpr int kGrowth = 32;

int whole(float v) {
    return static_cast<int>(v);
}

bool same_src(const Copy& a, const Copy& b) {
    return a.whole == b.whole && (a.whole || SDL_RectEquals(&a.src, &b.src));
}

// Turned: drawn here, pixel by pixel. A copy only scaled is stretched by SDL, and mirrored after.
bool turned(const Copy& c) {
    return c.angle != 0;
}

// The pixels x of a row, from `begin` to before `end`.
struct Span {
    int begin, end;
    void meet(const Span& o) { begin = std::max(begin, o.begin), end = std::min(end, o.end); }
};

// The x for which a + x * step lies in [0, length).
Span inside(double a, double step, double length) {
    constexpr int kAll = 1 << 30;
    if (step == 0) return a >= 0 && a < length ? Span{-kAll, kAll} : Span{0, 0};
    double lo = -a / step, hi = (length - a) / step;
    if (step < 0) std::swap(lo, hi);
    const auto at = [](double t) {
        return static_cast<int>(std::clamp(std::ceil(t), -double(kAll), double(kAll)));
    };
    return {at(lo), at(hi)};
}

int grown(int need, int had) {
    if (need <= had) return had;
    return (std::max(need, had + had / 2) + kGrowth - 1) / kGrowth * kGrowth;
}
} // namespace

bool same_resampling(const Copy& a, const Copy& b, bool turned) {
    if (a.serial != b.serial || a.texture != b.texture || !same_src(a, b) || a.crisp != b.crisp ||
        whole(a.dst.w) != whole(b.dst.w) || whole(a.dst.h) != whole(b.dst.h))
        return false;
    if (!turned) return a.flip == b.flip;
    return whole(a.dst.x) == whole(b.dst.x) && whole(a.dst.y) == whole(b.dst.y) && a.center.x == b.center.x &&
           a.center.y == b.center.y && a.angle == b.angle && a.flip == b.flip &&
           SDL_RectEquals(&a.bounds, &b.bounds);
}

bool ResampledCopies::takes(const Copy& c) {
    const bool turn_it = turned(c);
    // Smooth turns are SDL's.
    if (turn_it && !c.crisp) return false;
    int tw = 0, th = 0;
    SDL_QueryTexture(c.texture, nullptr, nullptr, &tw, &th);
    const int w = turn_it ? c.bounds.w : whole(c.dst.w), h = turn_it ? c.bounds.h : whole(c.dst.h);
    const auto fits = [](int side) { return side > 0 && side <= kLargestSide; };
    return fits(tw) && fits(th) && fits(w) && fits(h);
}

std::optional<ResampledCopies::Ready> ResampledCopies::get(const Copy& c) {
    if (!takes(c)) return std::nullopt;
    const bool turn_it = turned(c);
    Made* m = nullptr;
    for (Made& e : made_)
        if (e.turned == turn_it && same_resampling(e.key, c, turn_it)) {
            m = &e;
            break;
        }
    if (!m) {
        m = find(c, turn_it);
        if (!m || !(turn_it ? turn(*m, c) : scale(*m, c))) return std::nullopt;
        m->key = c;
    }
    m->used = frame_;
    // A scaled copy's pixels are the same wherever it is; a turned one's bounds are part of it.
    if (!turn_it) m->at.x = whole(c.dst.x), m->at.y = whole(c.dst.y);
    return Ready{m->texture.get(), {0, 0, m->at.w, m->at.h}, m->at};
}

// A texture for the copy: one this frame has not used, that of the same art first (a drawing
// that turns on is turned again into the texture it had), else a new one.
ResampledCopies::Made* ResampledCopies::find(const Copy& c, bool turn_it) {
    const int w = turn_it ? c.bounds.w : whole(c.dst.w), h = turn_it ? c.bounds.h : whole(c.dst.h);
    Made* free = nullptr;
    for (Made& e : made_) {
        if (e.used == frame_ || e.turned != turn_it) continue;
        if (e.key.serial == c.serial) {
            free = &e;
            break;
        }
        if (!free && e.cap_w >= w && e.cap_h >= h) free = &e;
    }
    if (!free) free = &made_.emplace_back();
    free->turned = turn_it;
    if (!free->texture || free->cap_w < w || free->cap_h < h) {
        int cw = grown(w, free->cap_w), ch = grown(h, free->cap_h);
        if (!turn_it) {
            // A copy scaling open heads for its raster's size: room for all of it at once, so
            // that it is not made again at every step of the way. Past its raster's size (a bar
            // stretched as it fills) a side grows by half again as it goes.
            int sw = c.src.w, sh = c.src.h;
            if (c.whole) SDL_QueryTexture(c.texture, nullptr, nullptr, &sw, &sh);
            if (w <= sw) cw = std::max(sw, free->cap_w);
            if (h <= sh) ch = std::max(sh, free->cap_h);
        }
        free->texture.reset(
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, cw, ch));
        free->surface.reset();
        ++textures_made_;
        free->cap_w = free->texture ? cw : 0;
        free->cap_h = free->texture ? ch : 0;
    }
    free->key = {}; // nothing valid in it until it is made
    if (!free->texture) return nullptr;
    return free;
}

// SDL stretches the raster's pixels smoothly into the texture, as it would stretch them into a
// temporary surface on its way to the screen. Not the raster itself: a texture copied to
// another target than the screen costs SDL an allocation at its next copy to the screen.
bool ResampledCopies::scale(Made& m, const Copy& c) {
    Source* s = source(c);
    if (!s) return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(m.texture.get(), nullptr, &pixels, &pitch) != 0) return false;
    if (!m.surface || m.surface->pixels != pixels || m.surface->pitch != pitch)
        m.surface.reset(SDL_CreateRGBSurfaceWithFormatFrom(pixels, m.cap_w, m.cap_h, 32, pitch,
                                                           SDL_PIXELFORMAT_ARGB8888));
    SDL_Rect to{0, 0, whole(c.dst.w), whole(c.dst.h)};
    const bool ok = m.surface && SDL_SoftStretchLinear(s->surface.get(), c.whole ? nullptr : &c.src,
                                                       m.surface.get(), &to) == 0;
    if (ok && c.flip != 0) {
        const auto row = [&](int y) {
            return reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
        };
        if (c.flip & SDL_FLIP_HORIZONTAL)
            for (int y = 0; y < to.h; ++y) std::reverse(row(y), row(y) + to.w);
        if (c.flip & SDL_FLIP_VERTICAL)
            for (int y = 0; y < to.h / 2; ++y) std::swap_ranges(row(y), row(y) + to.w, row(to.h - 1 - y));
    }
    SDL_UnlockTexture(m.texture.get());
    m.at = to;
    return ok;
}

namespace {
// Each pixel of the copy's bounds takes the raster's pixel under its centre, turned back about
// the copy's centre and mirrored as asked; outside the drawing it is clear. Rows `y0` to before
// `y1` of the bounds are made, each into row(y), and done(y) is told when it is.
template <class Row, class Done>
bool turn_rows(const Copy& c, const Pixels& s, int y0, int y1, Row&& row, Done&& done) {
    const SDL_Rect src = c.whole ? SDL_Rect{0, 0, s.w, s.h} : c.src;
    if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x + src.w > s.w || src.y + src.h > s.h)
        return false;
    const SDL_Rect box = c.bounds;
    const double rad = c.angle * M_PI / 180, cs = std::cos(rad), sn = std::sin(rad);
    const double w = whole(c.dst.w), h = whole(c.dst.h);
    const double px = whole(c.dst.x) + c.center.x, py = whole(c.dst.y) + c.center.y;
    const double to_x = src.w / w, to_y = src.h / h;
    const bool flip_x = (c.flip & SDL_FLIP_HORIZONTAL) != 0, flip_y = (c.flip & SDL_FLIP_VERTICAL) != 0;
    // Along a row the raster's point moves by a fixed step; mirrored, it runs from the far side.
    const double step_x = (flip_x ? -cs : cs) * to_x, step_y = (flip_y ? sn : -sn) * to_y;
    const auto fixed = [](double v) { return static_cast<std::int32_t>(std::lround(v * 65536)); };
    const std::int32_t dx = fixed(step_x), dy = fixed(step_y);
    const int last_x = src.w - 1, last_y = src.h - 1;
    const Uint32* from = s.data + static_cast<std::size_t>(src.y) * static_cast<std::size_t>(s.pitch) + src.x;
    for (int y = std::max(0, y0); y < std::min(box.h, y1); ++y) {
        Uint32* out = row(y);
        const double row_y = box.y + y + 0.5 - py, dx0 = box.x + 0.5 - px;
        // Where the row's first pixel falls in the drawing's own rectangle, and the pixels of the
        // row inside it.
        const double u = c.center.x + dx0 * cs + row_y * sn, v = c.center.y - dx0 * sn + row_y * cs;
        Span in{0, box.w};
        in.meet(inside(u, cs, w));
        in.meet(inside(v, -sn, h));
        if (in.begin > in.end) in = {box.w, box.w}; // the row misses the drawing
        std::fill(out, out + in.begin, Uint32{0});
        // In 16.16 fixed point, whose whole part is the raster's pixel.
        std::int32_t fx = fixed((flip_x ? w - u : u) * to_x + step_x * in.begin);
        std::int32_t fy = fixed((flip_y ? h - v : v) * to_y + step_y * in.begin);
        // The point moves in a straight line: when both ends of the row are in the raster, all of
        // it is, and no pixel need be kept to it.
        const int n = in.end - in.begin;
        const auto within = [&](std::int32_t f, std::int32_t d, int last) {
            const std::int64_t end = f + static_cast<std::int64_t>(d) * (n - 1);
            return f >= 0 && (f >> 16) <= last && end >= 0 && (end >> 16) <= last;
        };
        if (n > 0 && within(fx, dx, last_x) && within(fy, dy, last_y)) {
            for (int x = in.begin; x < in.end; ++x, fx += dx, fy += dy)
                out[x] = from[(fy >> 16) * s.pitch + (fx >> 16)];
        } else {
            for (int x = in.begin; x < in.end; ++x, fx += dx, fy += dy)
                out[x] = from[std::clamp(fy >> 16, 0, last_y) * s.pitch + std::clamp(fx >> 16, 0, last_x)];
        }
        std::fill(out + in.end, out + box.w, Uint32{0});
        done(y);
    }
    return true;
}
} // namespace

bool ResampledCopies::turn(Made& m, const Copy& c) {
    const Source* s = source(c);
    if (!s) return false;
    void* pixels = nullptr;
    int pitch = 0;
    const SDL_Rect all{0, 0, c.bounds.w, c.bounds.h};
    if (SDL_LockTexture(m.texture.get(), &all, &pixels, &pitch) != 0) return false;
    const bool ok = turn_rows(
        c, {s->data, s->pitch, s->w, s->h}, 0, c.bounds.h,
        [&](int y) { return reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(pixels) + y * pitch); },
        [](int) {});
    SDL_UnlockTexture(m.texture.get());
    m.at = c.bounds;
    return ok;
}

bool ResampledCopies::draw_turned(const Copy& c, SDL_Surface* to, const SDL_Rect& clip, Tint tint) {
    const Pixels p = texture_pixels(c.texture);
    if (!p || c.bounds.w <= 0 || c.bounds.h <= 0) return false;
    if (row_.size() < static_cast<std::size_t>(c.bounds.w)) row_.resize(static_cast<std::size_t>(c.bounds.w));
    // A row of the bounds at a time, as it would lie in a texture made for them, blended as that
    // texture would be.
    const SDL_Rect box = c.bounds;
    const Pixels row{row_.data(), box.w, box.w, 1};
    return turn_rows(
        c, p, clip.y - box.y, clip.y + clip.h - box.y, [&](int) { return row_.data(); },
        [&](int y) {
            blit(row, {0, 0, box.w, 1}, to, {box.x, box.y + y}, clip, tint, c.solid);
        });
}

// The raster's pixels where they lie (a streaming texture of the software renderer, blit.hpp), or
// else read back once (the renderer keeps them where only it can read them), and a surface over them.
ResampledCopies::Source* ResampledCopies::source(const Copy& c) {
    for (Source& s : sources_)
        if (s.serial == c.serial) {
            s.used = frame_;
            return &s;
        }
    Source s;
    s.serial = c.serial;
    s.used = frame_;
    if (const Pixels p = texture_pixels(c.texture)) {
        s.w = p.w, s.h = p.h, s.pitch = p.pitch, s.data = p.data;
    } else {
        int w = 0, h = 0;
        SDL_QueryTexture(c.texture, nullptr, nullptr, &w, &h);
        const TexturePtr scratch(
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
        if (!scratch) return nullptr;
        s.w = w, s.h = h, s.pitch = w;
        s.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        SDL_Texture* before = SDL_GetRenderTarget(renderer_);
        if (SDL_SetRenderTarget(renderer_, scratch.get()) != 0) return nullptr;
        SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(c.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(c.texture, 255);
        const bool ok =
            SDL_RenderCopy(renderer_, c.texture, nullptr, nullptr) == 0 &&
            SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s.pixels.data(), w * 4) == 0;
        SDL_SetRenderTarget(renderer_, before);
        if (!ok) return nullptr;
    }
    Source& kept = sources_.emplace_back(std::move(s));
    if (!kept.pixels.empty()) kept.data = kept.pixels.data();
    kept.surface.reset(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Uint32*>(kept.data), kept.w, kept.h, 32,
                                                          kept.pitch * 4, SDL_PIXELFORMAT_ARGB8888));
    return kept.surface ? &kept : nullptr;
}

void ResampledCopies::end_frame() {
    const auto stale = [&](std::uint64_t used, long size) {
        return used + kKeepFrames < frame_ || (used != frame_ && size > kLargeBytes);
    };
    std::erase_if(made_,
                  [&](const Made& m) { return stale(m.used, static_cast<long>(m.cap_w) * m.cap_h * 4); });
    std::erase_if(sources_, [&](const Source& s) { return stale(s.used, static_cast<long>(s.w) * s.h * 4); });
    ++frame_;
}

} // namespace sdl
