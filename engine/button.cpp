#include "engine/button.hpp"

#include "engine/camera.hpp"
#include "engine/collider.hpp"
#include "engine/world.hpp"

namespace engine {

void Button::on_pointer_up() {
    const bool was_pressed = pressed_;
    pressed_ = false;
    if (!was_pressed || !can_fire()) return;
    auto* box = object().get<BoxCollider>();
    Vec3 at = world().screen_to_world(world().pointer_screen());
    // An overlay button lives in view space, as the press's hit test does.
    if (object().overlay())
        if (const Camera* cam = world().main_camera()) at = at - cam->transform().position();
    // A near miss counts at the release too (PointerRouter::kReach): lifted off the button beyond it
    // is no tap.
    if (box && box->distance({at.x, at.y}) > PointerRouter::kReach) return;
    Object& to = target ? *target : object();
    if (argument.empty())
        world().send(to, method);
    else
        world().send(to, method, argument);
}

} // namespace engine
