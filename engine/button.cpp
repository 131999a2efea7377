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
    if (box && !box->contains({at.x, at.y})) return; // released off the button
    Object& to = target ? *target : object();
    if (argument.empty())
        world().send(to, method);
    else
        world().send(to, method, argument);
}

} // namespace engine
