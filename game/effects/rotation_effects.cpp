// The spins and the pointer-driven turn.
#include "game/effects/rotation_effects.hpp"

#include "engine/world.hpp"

#include <cmath>

namespace game {

using engine::Ease;
using engine::Loop;
using engine::Space;
using engine::TweenKind;

void Rotation::start() {
    transform().rotate({0, 0, 5});
    tween(object(), TweenKind::Rotate, {.z = -15000.f},
          {.speed = 20, .ease = Ease::Linear, .loop = Loop::None, .space = Space::World});
}

void LoopRotate::start() {
    tween(object(), TweenKind::Rotate, {.z = -1800.f},
          {.speed = 300, .ease = Ease::Linear, .loop = Loop::Repeat, .space = Space::World});
}

float RotateAxix::pointer_angle() const {
    const engine::Vec2 centre = world().world_to_screen(transform().position());
    const engine::Vec2 d = world().pointer_screen() - centre;
    // Screen y grows downwards; the stage's y grows upwards. Flipping it keeps the senses the same:
    // a pointer going round counter-clockwise on screen turns the object counter-clockwise.
    return std::atan2(-d.y, d.x) * engine::kRadToDeg;
}

void RotateAxix::on_pointer_down() {
    world().log("123");
    const engine::Vec3 r = transform().right();
    baseAngle = pointer_angle() - std::atan2(r.y, r.x) * engine::kRadToDeg;
}

void RotateAxix::on_pointer_drag() {
    transform().set_euler({0, 0, pointer_angle() - baseAngle});
}

} // namespace game
