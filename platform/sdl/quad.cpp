#include "platform/sdl/quad.hpp"

#include "engine/view.hpp"

#include <algorithm>
#include <cmath>

namespace sdl {

View view_of(const engine::DrawList& list, int width_px, int height_px) {
    View v;
    v.camera = list.camera;
    v.screen = {static_cast<float>(width_px), static_cast<float>(height_px)};
    v.unit = engine::pixels_per_unit(list.half_height, v.screen);
    return v;
}

Quad place(const View& view, engine::Vec2 position, engine::Vec2 size, engine::Vec2 pivot, float rotation) {
    const float w = std::abs(size.x) * view.unit, h = std::abs(size.y) * view.unit;
    // Mirroring about the pivot moves the pivot to the other side of the drawing.
    const float px = size.x < 0 ? 1 - pivot.x : pivot.x;
    const float py = size.y < 0 ? 1 - pivot.y : pivot.y;
    const engine::Vec2 at = view.to_screen(position);
    Quad q;
    q.dst = {at.x - px * w, at.y - (1 - py) * h, w, h};
    q.center = {px * w, (1 - py) * h};
    q.angle = -rotation; // the world turns counter-clockwise, SDL clockwise on a y-down screen
    q.flip_x = size.x < 0;
    q.flip_y = size.y < 0;
    return q;
}

bool drawable(const Quad& q) {
    const auto near = [](float v) { return std::abs(v) <= kFarthestPixel; }; // false for NaN too
    return near(q.dst.x) && near(q.dst.y) && near(q.dst.w) && near(q.dst.h) && std::isfinite(q.angle);
}

namespace {
struct Span {
    float from, to;         // part of the drawing, 0..1 from its left (or bottom)
    float tex_from, tex_to; // part of the texture shown there, 0..1 likewise
};

// The wrap along one axis: the drawing shows the texture from `f` to its end, then from its start.
int spans(float offset, std::array<Span, 2>& out) {
    const float f = offset - std::floor(offset);
    if (f <= 0 || f >= 1) {
        out[0] = {0, 1, 0, 1};
        return 1;
    }
    out[0] = {0, 1 - f, f, 1};
    out[1] = {1 - f, 1, 0, f};
    return 2;
}
} // namespace

int scroll_pieces(const Quad& quad, engine::Vec2 offset, int tex_w, int tex_h, std::array<Piece, 4>& out) {
    std::array<Span, 2> xs, ys;
    const int nx = spans(offset.x, xs), ny = spans(offset.y, ys);
    int n = 0;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            const Span& sx = xs[i];
            const Span& sy = ys[j];
            // Texture rows run from the top; the drawing's v from the bottom.
            const int x0 = static_cast<int>(std::lround(sx.tex_from * tex_w));
            const int x1 = static_cast<int>(std::lround(sx.tex_to * tex_w));
            const int y0 = static_cast<int>(std::lround((1 - sy.tex_to) * tex_h));
            const int y1 = static_cast<int>(std::lround((1 - sy.tex_from) * tex_h));
            if (x1 <= x0 || y1 <= y0) continue;
            // Where that part of the drawing is inside the quad, mirrored with it.
            const float u0 = quad.flip_x ? 1 - sx.to : sx.from, u1 = quad.flip_x ? 1 - sx.from : sx.to;
            const float v0 = quad.flip_y ? sy.from : 1 - sy.to, v1 = quad.flip_y ? sy.to : 1 - sy.from;
            Piece& p = out[static_cast<std::size_t>(n++)];
            p.src = {x0, y0, x1 - x0, y1 - y0};
            p.quad = quad;
            p.quad.dst = {quad.dst.x + u0 * quad.dst.w, quad.dst.y + v0 * quad.dst.h, (u1 - u0) * quad.dst.w,
                          (v1 - v0) * quad.dst.h};
            p.quad.center = {quad.center.x - (p.quad.dst.x - quad.dst.x),
                             quad.center.y - (p.quad.dst.y - quad.dst.y)};
        }
    return n;
}

} // namespace sdl
