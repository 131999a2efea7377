/*
 * Measures points against an upright box centred at the object's position plus its scaled offset.
 * Half sizes are made positive, so a negative scale mirrors the offset without turning the box
 * inside out.
 */
#include "engine/collider.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

bool BoxCollider::contains(Vec2 p) const {
    const Vec3 pos = transform().position();
    const Vec3 s = transform().lossy_scale();
    const float cx = pos.x + offset.x * s.x, cy = pos.y + offset.y * s.y;
    const float hw = std::abs(size.x * s.x) / 2, hh = std::abs(size.y * s.y) / 2;
    return p.x >= cx - hw && p.x <= cx + hw && p.y >= cy - hh && p.y <= cy + hh;
}

float BoxCollider::distance(Vec2 p) const {
    const Vec3 pos = transform().position();
    const Vec3 s = transform().lossy_scale();
    const float cx = pos.x + offset.x * s.x, cy = pos.y + offset.y * s.y;
    const float hw = std::abs(size.x * s.x) / 2, hh = std::abs(size.y * s.y) / 2;
    // Inside an axis's span the gap is 0; gaps of 3 and 4 give a distance of 5.
    const float dx = std::max(0.f, std::abs(p.x - cx) - hw), dy = std::max(0.f, std::abs(p.y - cy) - hh);
    return std::hypot(dx, dy);
}

} // namespace engine
