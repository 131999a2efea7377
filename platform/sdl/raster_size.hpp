// Which raster a drawing is drawn from, for sprite art and labels alike. A drawing at rest is
// drawn from a raster of exactly its size: sharp, and the software renderer's fast path. A drawing
// whose size is changing (a scale tween, a pulse, a fading particle) is drawn from the nearest
// larger raster it already has, or from one made once at the size its tween is heading for, so
// that no raster is made while it is on its way.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace sdl {

struct RasterSize {
    int w = 0, h = 0;
    friend bool operator==(RasterSize, RasterSize) = default;
};

// A drawn side in whole pixels: at least 1, at most `largest`.
int raster_side(float pixels, int largest);
// The smallest power of 1.25 at or above the side needed.
int bucket_side(float needed);

struct RasterPick {
    int index = -1;    // the raster of `have` to draw from, or -1
    RasterSize make{}; // when index is -1: the size of the raster to make
};
// `exact` is the drawing's size now, `reach` the size it is heading for (the same at rest);
// `still` says it had this size in the last frame too.
RasterPick pick_raster(std::span<const RasterSize> have, RasterSize exact, RasterSize reach, bool still);
// A raster of `have` that serves a drawing `exact` large for a moment while its own is made: the
// smallest that covers it, else the largest at most a little smaller; -1 when none does.
int serving_raster(std::span<const RasterSize> have, RasterSize exact);

// The sizes a drawing was asked for lately: the same size for a few frames running, with nothing
// heading elsewhere, is a drawing at rest. Two frames would not do: a loading bar that widens by a
// pixel every few frames (at a high frame rate) would get a raster for every pixel.
class AskedSizes {
  public:
    static constexpr std::uint32_t kStillFrames = 6;
    // Room for the sizes of this frame and the last as the drawing is first known, so that one
    // starting to scale does not grow the list in the frames it scales.
    AskedSizes() { asked_.reserve(4); }
    // Notes the size as asked in `frame`; returns whether it has been asked in every frame of
    // the last kStillFrames.
    bool ask(RasterSize size, std::uint64_t frame);

  private:
    struct Asked {
        RasterSize size;
        std::uint64_t frame;
        std::uint32_t frames; // asked in this many frames running, up to `frame`
    };
    std::vector<Asked> asked_;
};

} // namespace sdl
