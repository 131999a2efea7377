// The view onto the stage. Layouts are made for a design frame, 16:9 at the camera's half-height;
// every screen shape shows all of it. A screen narrower than 16:9 (a 4:3 tablet) shows more above
// and below, a wider one (a 21:9 phone) more at the sides, so nothing a scene places in the frame
// is ever cut off and the art only has to bleed past it.
#pragma once

#include "engine/math.hpp"

namespace engine {

inline constexpr float kDesignAspect = 16.f / 9.f;

// Half the view's width and height in world units on a screen of `screen` pixels.
inline Vec2 fit_view(float design_half_height, Vec2 screen) {
    const float half_width = design_half_height * kDesignAspect;
    if (screen.x <= 0 || screen.y <= 0) return {half_width, design_half_height};
    const float aspect = screen.x / screen.y;
    if (aspect >= kDesignAspect) return {design_half_height * aspect, design_half_height};
    return {half_width, half_width / aspect};
}

// Pixels per world unit on that screen.
inline float pixels_per_unit(float design_half_height, Vec2 screen) {
    const Vec2 half = fit_view(design_half_height, screen);
    return half.y > 0 ? screen.y / (2 * half.y) : 1;
}

} // namespace engine
