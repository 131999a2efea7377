#include "engine/pointer_router.hpp"

#include "engine/camera.hpp"
#include "engine/collider.hpp"
#include "engine/sprite.hpp"
#include "engine/world.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Which of two objects a press takes when both are under it: the overlay is above the stage;
// then the highest sorting order wins, then the nearest (smallest z), then the later in the tree.
struct Rank {
    bool overlay;
    int order;
    float z;
    bool above_or_level(const Rank& o) const {
        if (overlay != o.overlay) return overlay;
        return order > o.order || (order == o.order && z <= o.z);
    }
};

Rank rank_of(const Object& o) {
    const auto* sprite = o.get<Sprite>();
    return {o.overlay(), sprite ? sprite->order : 0, o.transform().position().z};
}

// The point where the collider of `o` lies, an overlay's in view space.
Vec2 seen_from(const Object& o, Vec3 point, Vec3 camera) {
    const Vec3 p = o.overlay() ? point - Vec3{camera.x, camera.y, 0} : point;
    return {p.x, p.y};
}

// Whether a drawing that is showing covers the point (its box, not turned).
bool covers(const Sprite& s, Vec2 p) {
    if (s.image.empty() || s.color.a <= 0.05f || !s.live()) return false;
    const Vec3 at = s.transform().position();
    const Vec3 scale = s.transform().lossy_scale();
    const float w = std::abs(s.size.x * scale.x), h = std::abs(s.size.y * scale.y);
    const float left = at.x - s.pivot.x * w, bottom = at.y - s.pivot.y * h;
    return p.x >= left && p.x <= left + w && p.y >= bottom && p.y <= bottom + h;
}
} // namespace

void PointerRouter::handle(const InputEvent& e, const Object* modal) {
    switch (e.kind) {
    case InputEvent::Kind::PointerDown:
        land(e, modal);
        return;
    case InputEvent::Kind::PointerMove:
        if (Finger* f = finger(e.finger)) f->screen = e.screen;
        if (!owner_ || (*owner_ == e.finger && !aimed_)) pointer_ = e.screen;
        return;
    case InputEvent::Kind::PointerUp:
        lift(e, &Component::on_pointer_up, "release");
        return;
    case InputEvent::Kind::PointerCancel:
        lift(e, &Component::on_pointer_cancel, "cancel");
        return;
    default:
        return;
    }
}

void PointerRouter::land(const InputEvent& e, const Object* modal) {
    ++landings_;
    if (Finger* f = finger(e.finger))
        f->screen = e.screen; // a second landing without a lift between: the same finger
    else
        fingers_.push_back({e.finger, e.screen});
    const bool first_in_frame = landed_in_ != world_.frame_count();
    landed_in_ = world_.frame_count();
    if (!owner_) pointer_ = e.screen;
    if (owner_ || !first_in_frame) return; // one thing in hand at a time; a palm presses once
    if (Object* aim = aim_.get()) {
        press_aimed(*aim, e.finger, modal);
        return;
    }
    Object* target = press_target(world_.screen_to_world(e.screen), modal);
    if (!target) return; // landed on nothing live: it takes nothing
    owner_ = e.finger;
    aimed_ = false;
    press(*target);
}

void PointerRouter::press_aimed(Object& object, int finger, const Object* modal) {
    if (owner_ || (modal && !object.within(*modal))) return;
    if (!this->finger(finger)) fingers_.push_back({finger, {}});
    owner_ = finger;
    aimed_ = true;
    pointer_ = point_on(object);
    this->finger(finger)->screen = pointer_;
    press(object);
}

void PointerRouter::aim_presses(Object* object) {
    aim_ = object ? object->ref() : Ref{};
}

Vec2 PointerRouter::point_on(const Object& o) const {
    Vec3 at = world_.stage_point(o);
    if (const auto* box = o.get<BoxCollider>()) {
        const Vec3 s = o.transform().lossy_scale();
        at.x += box->offset.x * s.x;
        at.y += box->offset.y * s.y;
    }
    return world_.world_to_screen(at);
}

// A release or a cancel: the owner's goes to what it pressed; any other finger's changes nothing.
void PointerRouter::lift(const InputEvent& e, void (Component::*reaction)(), const char* where) {
    const bool every = e.kind == InputEvent::Kind::PointerCancel && e.finger == InputEvent::kEveryFinger;
    std::erase_if(fingers_, [&](const Finger& f) { return every || f.id == e.finger; });
    if (fingers_.empty()) landed_in_ = 0; // a whole tap is over: the next landing is a new tap, not a palm
    if (!owner_ || !(every || *owner_ == e.finger)) {
        if (!owner_ && !every) pointer_ = e.screen;
        return;
    }
    if (aimed_ && held_.get())
        pointer_ = point_on(*held_);
    else if (!every)
        pointer_ = e.screen;
    owner_.reset();
    if (held_.get()) {
        held_ = {};
        deliver(reaction, where);
    }
    pressed_.clear();
}

void PointerRouter::drag(const Object* modal) {
    if (Object* held = held_.get(); held && (!modal || held->within(*modal)))
        deliver(&Component::on_pointer_drag, "drag");
}

void PointerRouter::drop() {
    held_ = {};
    owner_.reset();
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

PointerRouter::Finger* PointerRouter::finger(int id) {
    for (Finger& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

bool PointerRouter::pressable(const Object& o, const Object* modal) const {
    const auto* box = o.get<BoxCollider>();
    if (!box || !box->live()) return false;
    if (modal) return o.within(*modal);
    for (const auto& c : o.components())
        if (c->live() && c->takes_pointer()) return true;
    return false;
}

Object* PointerRouter::press_target(Vec3 point, const Object* modal) const {
    Object* best = nullptr;
    Rank best_rank{};
    const Camera* cam = world_.main_camera();
    const Vec3 camera = cam ? cam->transform().position() : Vec3{};
    world_.for_each_object([&](Object& o) {
        if (!pressable(o, modal) || !o.get<BoxCollider>()->contains(seen_from(o, point, camera))) return;
        const Rank r = rank_of(o);
        if (!best || r.above_or_level(best_rank)) {
            best = &o;
            best_rank = r;
        }
    });
    if (best || modal) return best; // an open modal layer takes only presses that land on it
    return near_miss(point);
}

// The nearest live object of the stage whose box lies within kReach of the point, unless a drawing
// of its own or another's at its level or above covers the point: a finger that landed on an open
// dialog means the dialog, and one on a key of the calculator that is not armed means that key.
Object* PointerRouter::near_miss(Vec3 point) const {
    const Vec2 p{point.x, point.y};
    covering_.clear();
    world_.for_each_object([&](Object& o) {
        if (const auto* s = o.get<Sprite>(); s && !o.overlay() && covers(*s, p)) covering_.push_back(s);
    });
    Object* best = nullptr;
    float best_gap = kReach;
    Rank best_rank{};
    world_.for_each_object([&](Object& o) {
        if (o.overlay() || !pressable(o, nullptr)) return;
        const float gap = o.get<BoxCollider>()->distance(p);
        if (gap > kReach) return;
        const Rank r = rank_of(o);
        const bool under = std::any_of(covering_.begin(), covering_.end(), [&](const Sprite* s) {
            return !s->object().within(o) && s->order >= r.order;
        });
        if (under) return;
        if (!best || gap < best_gap || (gap == best_gap && r.above_or_level(best_rank))) {
            best = &o;
            best_gap = gap;
            best_rank = r;
        }
    });
    return best;
}

} // namespace engine
