// Where a drawing lands on screen: the camera's view, and a drawing's rectangle, turning point,
// angle and mirroring in SDL's terms (y down, angles clockwise). Also the split of a scrolled
// texture into the pieces that wrap around.
#pragma once

#include "engine/draw_list.hpp"

#include <SDL2/SDL_rect.h>

#include <array>

namespace sdl {

struct View {
    engine::Vec2 camera; // world point at the centre of the screen
    float unit = 1;      // pixels per world unit
    engine::Vec2 screen; // pixels
    engine::Vec2 to_screen(engine::Vec2 world) const {
        return {screen.x / 2 + (world.x - camera.x) * unit, screen.y / 2 - (world.y - camera.y) * unit};
    }
};

View view_of(const engine::DrawList& list, int width_px, int height_px);

struct Quad {
    SDL_FRect dst{};     // the drawing before turning
    SDL_FPoint center{}; // the pivot, relative to dst's top-left corner
    double angle = 0;    // degrees clockwise on screen
    bool flip_x = false, flip_y = false;
};

// A drawing farther out than this many pixels, or larger, is thousands of screens away or across
// and is not drawn: its numbers would overflow the whole pixels (ints) they become. Only a layout
// at the edge of its bounds, seen through the closest camera, comes near it.
inline constexpr float kFarthestPixel = 1 << 24;
// Every number of the quad finite and within kFarthestPixel.
bool drawable(const Quad& q);

// A drawing of `size` world units (a negative size mirrors it about the pivot) whose pivot
// (0..1 from its bottom-left) sits at `position`, turned `rotation` degrees counter-clockwise.
Quad place(const View& view, engine::Vec2 position, engine::Vec2 size, engine::Vec2 pivot, float rotation);

struct Piece {
    SDL_Rect src;
    Quad quad;
};

// A texture offset by `offset` (in texture sizes) and wrapped: up to four pieces, each a part of
// the texture drawn in its part of the quad. Returns how many were written.
int scroll_pieces(const Quad& quad, engine::Vec2 offset, int tex_w, int tex_h, std::array<Piece, 4>& out);

} // namespace sdl
