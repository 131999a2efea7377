// Copies drawn straight into the software renderer's surface. SDL blends a copy one pixel at a
// time through a blitter it looks up and sets up again for every copy; these do the same
// arithmetic as SDL's own blits of 32-bit ARGB pixels, bit for bit, four pixels at a time, so
// a frame drawn here is the frame SDL would have drawn. The textures they read are made
// streaming on the software renderer (upload()), whose pixels can be read where they lie.
#pragma once

#include "platform/sdl/sdl_ptr.hpp"

#include <SDL2/SDL_render.h>
#include <SDL2/SDL_surface.h>

#include <span>
#include <utility>
#include <vector>

namespace sdl {

// A texture's pixels as they lie: ARGB8888, `pitch` pixels a row.
struct Pixels {
    const Uint32* data = nullptr;
    int pitch = 0, w = 0, h = 0;
    explicit operator bool() const { return data != nullptr; }
};

// The surface's pixels as a texture. On the software renderer an ARGB8888 surface becomes a
// streaming texture, whose pixels texture_pixels() can read; elsewhere it is what SDL makes.
SDL_Texture* upload(SDL_Renderer* renderer, SDL_Surface* surface);

// The pixels of a streaming ARGB8888 texture of the software renderer; empty for any other.
Pixels texture_pixels(SDL_Texture* texture);

// Whether blit() and fill() can draw into the surface: 32-bit ARGB or RGB with no alpha.
bool blits_into(const SDL_Surface* surface);

struct Tint {
    Uint8 r = 255, g = 255, b = 255, a = 255;
};

// Fills `rect` of the surface with the colour, as SDL fills a rectangle without blending, but
// for the parts of it in `covered` (what opaque copies will cover anyway). `bands` and `spans`
// are for its own use, kept by the caller for their capacity.
void fill(SDL_Surface* to, const SDL_Rect& rect, Uint8 r, Uint8 g, Uint8 b, std::span<const SDL_Rect> covered,
          std::vector<int>& bands, std::vector<std::pair<int, int>>& spans);

// Draws the `src` part of `from` with its top-left corner at `at` on the surface, only within
// `clip`: blended (SDL_BLENDMODE_BLEND), or copied over what is there when `solid`
// (SDL_BLENDMODE_NONE), its colours and alpha scaled by `tint` as SDL's colour and alpha mods;
// mirrored as asked, as SDL_RenderCopyEx mirrors the part it copies.
void blit(const Pixels& from, SDL_Rect src, SDL_Surface* to, SDL_Point at, const SDL_Rect& clip, Tint tint,
          bool solid, bool flip_x = false, bool flip_y = false);

} // namespace sdl
