// The raster-size rule.
#include "platform/sdl/raster_size.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sdl {

namespace {
constexpr float kStep = 1.25f;
// A raster this much smaller than the drawing still serves for a moment on the way (the overshoot
// of an elastic pulse); beyond it the drawing would look blurred.
constexpr float kMostStretch = 1.25f;

bool within_a_pixel(RasterSize a, RasterSize b) {
    return std::abs(a.w - b.w) <= 1 && std::abs(a.h - b.h) <= 1;
}
bool covers(RasterSize r, RasterSize need) {
    return r.w >= need.w && r.h >= need.h;
}
long area(RasterSize r) {
    return static_cast<long>(r.w) * r.h;
}
// The smallest raster that covers the drawing, or end.
auto covering(std::span<const RasterSize> have, RasterSize exact) {
    auto best = have.end();
    for (auto it = have.begin(); it != have.end(); ++it)
        if (covers(*it, exact) && (best == have.end() || area(*it) < area(*best))) best = it;
    return best;
}
// The largest raster at most kMostStretch smaller than the drawing, or end.
auto nearly(std::span<const RasterSize> have, RasterSize exact) {
    auto best = have.end();
    for (auto it = have.begin(); it != have.end(); ++it)
        if (it->w * kMostStretch >= exact.w && it->h * kMostStretch >= exact.h &&
            (best == have.end() || area(*it) > area(*best)))
            best = it;
    return best;
}
} // namespace

// The float is clamped before it becomes an int: a drawn size past int's range (or not finite)
// would overflow the conversion.
int raster_side(float pixels, int largest) {
    const float wanted = std::ceil(std::abs(pixels) - 0.01f);
    if (!(wanted >= 1)) return 1; // also NaN
    return wanted >= static_cast<float>(largest) ? largest : static_cast<int>(wanted);
}

int bucket_side(float needed) {
    if (!(needed > 1)) return 1;
    needed = std::min(needed, 1e6f); // far past any raster; keeps the power within int
    const float k = std::ceil(std::log(needed) / std::log(kStep) - 1e-4f);
    return static_cast<int>(std::ceil(std::pow(kStep, k) - 1e-3f));
}

RasterPick pick_raster(std::span<const RasterSize> have, RasterSize exact, RasterSize reach, bool still) {
    const auto at = [&](auto it) { return RasterPick{static_cast<int>(it - have.begin()), {}}; };
    if (auto it =
            std::find_if(have.begin(), have.end(), [&](RasterSize r) { return within_a_pixel(r, exact); });
        it != have.end())
        return at(it);
    const bool moving = !within_a_pixel(reach, exact);
    if ((still || have.empty()) && !moving) return {-1, exact};
    if (const auto best = covering(have, exact); best != have.end()) return at(best);
    if (moving && covers(reach, exact)) return {-1, reach};
    if (const auto best = nearly(have, exact); best != have.end()) return at(best);
    return {-1, {bucket_side(static_cast<float>(exact.w)), bucket_side(static_cast<float>(exact.h))}};
}

int serving_raster(std::span<const RasterSize> have, RasterSize exact) {
    auto best = covering(have, exact);
    if (best == have.end()) best = nearly(have, exact);
    return best == have.end() ? -1 : static_cast<int>(best - have.begin());
}

bool AskedSizes::ask(RasterSize size, std::uint64_t frame) {
    std::erase_if(asked_, [&](const Asked& a) { return a.frame + 1 < frame; });
    auto it = std::find_if(asked_.begin(), asked_.end(), [&](const Asked& a) { return a.size == size; });
    if (it == asked_.end()) {
        asked_.push_back({size, frame, 1});
        return kStillFrames <= 1;
    }
    if (it->frame != frame) it->frames = it->frame + 1 == frame ? it->frames + 1 : 1;
    it->frame = frame;
    return it->frames >= kStillFrames;
}

} // namespace sdl
