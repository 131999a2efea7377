#include "engine/pointer_router.hpp"

#include "engine/camera.hpp"
#include "engine/collider.hpp"
#include "engine/sprite.hpp"
#include "engine/world.hpp"

namespace engine {

void PointerRouter::handle(const InputEvent& e, const Object* modal) {
    switch (e.kind) {
    case InputEvent::Kind::PointerDown:
        if (finger_) return; // one pointer at a time: other fingers are ignored
        finger_ = e.finger;
        pointer_ = e.screen;
        if (Object* hit = hit_test(world_.screen_to_world(pointer_)); hit && (!modal || hit->within(*modal)))
            press(*hit);
        return;
    case InputEvent::Kind::PointerMove:
        if (!finger_ || *finger_ == e.finger) pointer_ = e.screen;
        return;
    case InputEvent::Kind::PointerUp:
        if (!finger_ || *finger_ != e.finger) return;
        pointer_ = e.screen;
        finger_.reset();
        if (held_.get()) {
            held_ = {};
            deliver(&Component::on_pointer_up, "release");
        }
        pressed_.clear();
        return;
    default:
        return;
    }
}

void PointerRouter::drag(const Object* modal) {
    if (Object* held = held_.get(); held && (!modal || held->within(*modal)))
        deliver(&Component::on_pointer_drag, "drag");
}

void PointerRouter::drop() {
    held_ = {};
    pressed_.clear();
}

void PointerRouter::press(Object& object) {
    held_ = object.ref();
    pressed_.clear();
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        Component* c = object.components()[i].get();
        if (!c->live()) continue;
        if (!c->started()) { // switched on this frame: it starts before its first event
            world_.start_now(*c);
            if (!c->live()) continue;
        }
        pressed_.emplace_back(c);
        world_.guarded("press", [&] { c->on_pointer_down(); });
    }
}

// Drags and the release go to the components that took the press: one added to the object while
// it is held (a piece made live under the finger) waits for a press of its own.
void PointerRouter::deliver(void (Component::*reaction)(), const char* where) {
    for (const Handle<Component>& h : pressed_)
        if (Component* c = h.get(); c && c->live()) world_.guarded(where, [&] { (c->*reaction)(); });
}

Object* PointerRouter::hit_test(Vec3 point) const {
    Object* best = nullptr;
    bool best_overlay = false;
    int best_order = 0;
    float best_z = 0;
    const Camera* cam = world_.main_camera();
    const Vec3 camera = cam ? cam->transform().position() : Vec3{};
    world_.for_each_object([&](Object& o) {
        auto* box = o.get<BoxCollider>();
        if (!box || !box->live()) return;
        const bool overlay = o.overlay();
        const Vec3 p = overlay ? point - Vec3{camera.x, camera.y, 0} : point;
        if (!box->contains({p.x, p.y})) return;
        const auto* sprite = o.get<Sprite>();
        const int order = sprite ? sprite->order : 0;
        const float z = o.transform().position().z;
        // The overlay is above the stage; then the highest sorting order wins, then the nearest
        // (smallest z), then the later in the tree.
        const bool better =
            !best || (overlay && !best_overlay) ||
            (overlay == best_overlay && (order > best_order || (order == best_order && z <= best_z)));
        if (better) {
            best = &o;
            best_overlay = overlay;
            best_order = order;
            best_z = z;
        }
    });
    return best;
}

} // namespace engine
