/*
 * Converts between screen pixels and stage points, and carries overlay objects to where the camera
 * looks. Pixel y grows downwards and world y upwards, so both conversions flip it.
 */
#include "engine/camera.hpp"

#include "engine/object.hpp"

namespace engine {

Vec3 Camera::screen_to_world(Vec2 screen, Vec2 size) const {
    const Vec3 at = transform().position();
    const float unit = pixels_per_unit(half_height, size);
    // At 100 pixels per unit on an 800 by 600 screen, pixel (500, 200) lies 1 right of and 1 above
    // the camera.
    return {at.x + (screen.x - size.x / 2) / unit, at.y + (size.y / 2 - screen.y) / unit, 0};
}

Vec2 Camera::world_to_screen(Vec3 world, Vec2 size) const {
    const Vec3 at = transform().position();
    const float unit = pixels_per_unit(half_height, size);
    return {size.x / 2 + (world.x - at.x) * unit, size.y / 2 - (world.y - at.y) * unit};
}

Vec3 stage_point(const Object& o, const Camera* camera) {
    Vec3 p = o.transform().position();
    if (camera && o.overlay()) {
        const Vec3 at = camera->transform().position();
        p.x += at.x;
        p.y += at.y;
    }
    return p;
}

} // namespace engine
