// Finding and tidying a frame's damage.
#include "platform/sdl/damage.hpp"

#include <algorithm>
#include <cmath>

namespace sdl {

namespace {
// A copy's smooth edge reaches a pixel past its rectangle; a turned one a little more.
constexpr int kEdge = 1, kTurnedEdge = 2;
// How far ahead the frame after is searched for a copy the frame before had.
constexpr std::size_t kLookAhead = 64;
// Two rectangles whose union wastes less than this many pixels are drawn as one.
constexpr long kJoinSlack = 64 * 64;

long area(const SDL_Rect& r) {
    return static_cast<long>(r.w) * r.h;
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

void push(std::vector<SDL_Rect>& out, const SDL_Rect& r) {
    if (r.w > 0 && r.h > 0) out.push_back(r);
}

// Joins rectangles that are no dearer drawn as one than as two; then, while there are more than
// `most`, the two whose union adds the fewest pixels. Returns whether any were joined.
bool join(std::vector<SDL_Rect>& rects, std::size_t most) {
    bool joined = false;
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < rects.size() && !again; ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const SDL_Rect u = unite(rects[i], rects[j]);
                if (area(u) <= area(rects[i]) + area(rects[j]) + kJoinSlack) {
                    rects[i] = u;
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    again = joined = true;
                    break;
                }
            }
    }
    while (rects.size() > std::max<std::size_t>(most, 1)) {
        std::size_t bi = 0, bj = 1;
        long best = -1;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const long added = area(unite(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
                if (best < 0 || added < best) best = added, bi = i, bj = j;
            }
        rects[bi] = unite(rects[bi], rects[bj]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
        joined = true;
    }
    return joined;
}
} // namespace

std::uint64_t new_serial() {
    static std::uint64_t last = 0; // textures are made on the one thread that draws
    return ++last;
}

bool operator==(const Copy& a, const Copy& b) {
    return a.serial == b.serial && a.texture == b.texture && a.whole == b.whole &&
           (a.whole || SDL_RectEquals(&a.src, &b.src)) && a.dst.x == b.dst.x && a.dst.y == b.dst.y &&
           a.dst.w == b.dst.w && a.dst.h == b.dst.h && a.center.x == b.center.x && a.center.y == b.center.y &&
           a.angle == b.angle && a.flip == b.flip && a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a &&
           a.solid == b.solid && a.crisp == b.crisp;
}

SDL_Rect copy_bounds(const SDL_FRect& dst, const SDL_FPoint& center, double angle, SDL_Rect screen) {
    float x0 = dst.x, y0 = dst.y, x1 = dst.x + dst.w, y1 = dst.y + dst.h;
    int edge = kEdge;
    if (angle != 0) {
        // SDL turns clockwise on a screen whose y runs down, about the centre.
        const double rad = angle * M_PI / 180, c = std::cos(rad), s = std::sin(rad);
        const double cx = dst.x + center.x, cy = dst.y + center.y;
        double lo_x = cx, hi_x = cx, lo_y = cy, hi_y = cy;
        for (const auto& [px, py] : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}) {
            const double dx = px - cx, dy = py - cy;
            const double x = cx + dx * c - dy * s, y = cy + dx * s + dy * c;
            lo_x = std::min(lo_x, x), hi_x = std::max(hi_x, x), lo_y = std::min(lo_y, y),
            hi_y = std::max(hi_y, y);
        }
        x0 = static_cast<float>(lo_x), x1 = static_cast<float>(hi_x);
        y0 = static_cast<float>(lo_y), y1 = static_cast<float>(hi_y);
        edge = kTurnedEdge;
    }
    const SDL_Rect r{static_cast<int>(std::floor(x0)) - edge, static_cast<int>(std::floor(y0)) - edge,
                     static_cast<int>(std::ceil(x1) - std::floor(x0)) + 2 * edge,
                     static_cast<int>(std::ceil(y1) - std::floor(y0)) + 2 * edge};
    SDL_Rect on_screen{};
    if (!SDL_IntersectRect(&r, &screen, &on_screen)) return {};
    return on_screen;
}

void damage_between(std::span<const Copy> before, std::span<const Copy> after, std::vector<SDL_Rect>& out) {
    // A greedy common subsequence: copies both frames have, in the same order, cover the same
    // pixels in the same order, so outside the rest nothing changes.
    std::size_t p = 0, q = 0;
    while (p < before.size() && q < after.size()) {
        if (before[p] == after[q]) {
            ++p, ++q;
            continue;
        }
        std::size_t found = 0;
        for (std::size_t d = 1; d <= kLookAhead && q + d < after.size(); ++d)
            if (before[p] == after[q + d]) {
                found = d;
                break;
            }
        if (found) {
            for (std::size_t k = q; k < q + found; ++k) push(out, after[k].bounds);
            q += found;
        } else {
            push(out, before[p++].bounds);
        }
    }
    for (; p < before.size(); ++p) push(out, before[p].bounds);
    for (; q < after.size(); ++q) push(out, after[q].bounds);
}

void settle_damage(std::vector<SDL_Rect>& rects, std::span<const Copy> frame, std::size_t most) {
    join(rects, most);
    // Ends: every pass that widens takes in a copy for good, and there are only so many.
    for (;;) {
        bool widened = false;
        for (SDL_Rect& r : rects)
            for (const Copy& c : frame)
                if (c.resampled && !c.prepared && SDL_HasIntersection(&r, &c.bounds) &&
                    !contains(r, c.bounds)) {
                    r = unite(r, c.bounds);
                    widened = true;
                }
        if (!widened) return;
        join(rects, most);
    }
}

} // namespace sdl
