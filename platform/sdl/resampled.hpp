// Resampled copies on the software renderer. A copy drawn at another size than its raster, or
// turned, is resampled once into a texture kept for it, and the frame copies that as it is. Left
// to itself, SDL's software renderer resamples such a copy again for every damage rectangle it
// meets, into temporary surfaces it allocates and frees each time (a turned one into two or
// three). Both are made from the raster's pixels, read where they lie (or read back once where
// they cannot be): a scaled copy is stretched smoothly by SDL as SDL would stretch it (and
// mirrored after, if it is mirrored), a turned one is turned here with the nearest pixel. Where
// the screen's own pixels can be drawn into, a turned copy is turned a row at a time straight into
// them instead, within each damage rectangle, and nothing is kept for it: a burst of turning
// confetti would otherwise hold a texture for every piece.
#pragma once

#include "platform/sdl/blit.hpp"
#include "platform/sdl/damage.hpp"
#include "platform/sdl/sdl_ptr.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace sdl {

class ResampledCopies {
  public:
    explicit ResampledCopies(SDL_Renderer* renderer) : renderer_(renderer) {}

    // Whether run() takes the copy: scaled, turned crisply, or mirrored, and not too large.
    static bool takes(const Copy& c);
    // The copy's resampled pixels, made now unless the last ones made for it are the same: the
    // part `from` of `texture`, drawn at its own size at `at` with the copy's tint and blending.
    struct Ready {
        SDL_Texture* texture;
        SDL_Rect from, at;
    };
    // Empty when it cannot: the caller draws the copy as it is.
    std::optional<Ready> get(const Copy& c);
    // Draws a crisply turned copy straight into the surface, within `clip`: its rows are turned
    // as they are drawn, and nothing is kept. False when its raster's pixels cannot be read
    // where they lie.
    bool draw_turned(const Copy& c, SDL_Surface* to, const SDL_Rect& clip, Tint tint);
    // Call once per drawn frame: lets go of what has not been drawn for a while.
    void end_frame();

    std::size_t held() const { return made_.size(); } // textures kept
    std::uint64_t textures_made() const { return textures_made_; }

  private:
    struct Made {
        Copy key;           // what was resampled; its tint and blending are the copy's own
        TexturePtr texture; // streaming
        SurfacePtr surface; // over its pixels while it is stretched into
        int cap_w = 0, cap_h = 0;
        SDL_Rect at{}; // where its pixels go on the screen: (0, 0) of the texture
        bool turned = false;
        std::uint64_t used = 0;
    };
    struct Source {
        std::uint64_t serial = 0;
        int w = 0, h = 0, pitch = 0;  // pitch: pixels a row
        const Uint32* data = nullptr; // ARGB8888: the texture's own, or `pixels`
        std::vector<Uint32> pixels;   // read back, when the texture's own cannot be read
        SurfacePtr surface;           // over the pixels
        std::uint64_t used = 0;
    };

    Made* find(const Copy& c, bool turned);
    bool scale(Made& m, const Copy& c);
    bool turn(Made& m, const Copy& c);
    Source* source(const Copy& c);

    SDL_Renderer* renderer_;
    std::vector<Made> made_;
    std::vector<Source> sources_;
    std::vector<Uint32> row_; // a turned row on its way to the surface, kept for its capacity
    std::uint64_t frame_ = 1;
    std::uint64_t textures_made_ = 0;
};

// Whether the two copies resample to the same pixels (their tint and blending aside).
bool same_resampling(const Copy& a, const Copy& b, bool turned);

} // namespace sdl
