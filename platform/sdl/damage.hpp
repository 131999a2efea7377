// Damage: which parts of the screen a frame changes. A frame is planned as a list of copies (a
// texture, where it lands, how it is tinted and blended) before anything is drawn; the copies
// that differ from the last frame's, where they were and where they are, are the damage. Only
// those rectangles are cleared, drawn again and presented, and a frame whose copies are all the
// same as the last one's is not drawn at all. Whatever draws goes through a copy, so anything
// that draws differently (a sprite that moves, a raster swapped for a sharper one, an overlay)
// damages the screen without being told to.
#pragma once

#include <SDL2/SDL_rect.h>
#include <SDL2/SDL_render.h>

#include <cstdint>
#include <span>
#include <vector>

namespace sdl {

// A number for a new texture, never handed out before: a copy names its texture by it, since a
// texture freed and another made may share an address.
std::uint64_t new_serial();

struct Copy {
    std::uint64_t serial = 0;       // the raster's own number: never reused, unlike its address
    SDL_Texture* texture = nullptr; // what to draw; alive until the frame after next at least
    SDL_Rect src{};
    bool whole = true; // the whole texture, `src` unused
    SDL_FRect dst{};
    SDL_FPoint center{};
    double angle = 0;
    std::uint8_t flip = 0; // SDL_RendererFlip
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool solid = false;      // copied without blending
    bool crisp = false;      // turned with the nearest pixel rather than smoothly
    bool resampled = false;  // scaled or turned: its pixels depend on how much of it is drawn
    bool prepared = false;   // resampled beforehand whole (resampled.hpp), so cut it draws the same
    SDL_Rect bounds{};       // the screen pixels it can touch, from the rest
    SDL_FRect aim{};         // where it is (`dst` is where it is drawn: a slow move goes in steps)
    std::uint16_t still = 0; // frames its aim has stayed the same
    bool steady = false;     // drawn where it is, always: a tile, which must meet its neighbours
};
// Whether the two draw the same pixels.
bool operator==(const Copy& a, const Copy& b);

// The pixels a copy can touch on a screen of `screen` (empty when it misses the screen).
SDL_Rect copy_bounds(const SDL_FRect& dst, const SDL_FPoint& center, double angle, SDL_Rect screen);

// Appends the rectangles where the frame `after` differs from the frame `before`: the bounds of
// every copy the two do not share, in an order both keep.
void damage_between(std::span<const Copy> before, std::span<const Copy> after, std::vector<SDL_Rect>& out);

// Makes the damage drawable: a resampled copy (unless prepared) partly inside a rectangle takes
// the rectangle out to its whole bounds (its pixels would not meet those left outside at the
// edge), rectangles are joined where one costs no more to draw than the two (a part both cover
// is drawn twice), and there are at most `most` of them.
void settle_damage(std::vector<SDL_Rect>& rects, std::span<const Copy> frame, std::size_t most);

} // namespace sdl
