// Anchor: placing the object at its corner of the view.
#include "engine/anchor.hpp"

#include "engine/camera.hpp"
#include "engine/world.hpp"

namespace engine {

void Anchor::place() {
    const Vec2 half = world().view_half();
    const bool right = corner == Corner::TopRight || corner == Corner::BottomRight;
    const bool top = corner == Corner::TopLeft || corner == Corner::TopRight;
    Vec3 at{(right ? 1.f : -1.f) * (half.x - offset.x), (top ? 1.f : -1.f) * (half.y - offset.y),
            transform().position().z};
    // A view-space object is placed from the view's centre; a stage object from where the camera looks.
    if (!object().overlay())
        if (const Camera* camera = world().main_camera()) {
            const Vec3 look = camera->transform().position();
            at = {at.x + look.x, at.y + look.y, at.z};
        }
    transform().set_position(at);
}

} // namespace engine
