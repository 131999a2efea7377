// Object and Transform.
#include "engine/object.hpp"

#include "engine/component.hpp"
#include "engine/reflect.hpp"
#include "engine/world.hpp"

#include <algorithm>

namespace engine {

namespace {
float safe_inverse(float s) {
    return s == 0 ? 0 : 1 / s;
}
} // namespace

Vec3 Transform::position() const {
    if (!parent_) return local_position_;
    return parent_->position() + rotate_z(mul(parent_->lossy_scale(), local_position_), parent_->euler().z);
}

void Transform::set_position(Vec3 world) {
    if (!parent_) {
        local_position_ = world;
        return;
    }
    const Vec3 s = parent_->lossy_scale();
    const Vec3 d = rotate_z(world - parent_->position(), -parent_->euler().z);
    // A parent squashed to nothing on an axis cannot place a child on it: keep the local value.
    local_position_ = {s.x == 0 ? local_position_.x : d.x * safe_inverse(s.x),
                       s.y == 0 ? local_position_.y : d.y * safe_inverse(s.y),
                       s.z == 0 ? local_position_.z : d.z * safe_inverse(s.z)};
}

Vec3 Transform::euler() const {
    return parent_ ? parent_->euler() + local_euler_ : local_euler_;
}

void Transform::set_euler(Vec3 world) {
    local_euler_ = parent_ ? world - parent_->euler() : world;
}

Vec3 Transform::lossy_scale() const {
    return parent_ ? mul(parent_->lossy_scale(), local_scale_) : local_scale_;
}

void Transform::translate(Vec3 delta) {
    set_position(position() + rotate_z(delta, euler().z));
}

void Transform::set_parent(Transform* parent, bool keep_world) {
    if (parent == parent_) return;
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return; // never under one's own child
    const Vec3 pos = position(), rot = euler(), scale = lossy_scale();
    World& world = owner_.world();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    } else {
        auto& roots = world.roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), &owner_), roots.end());
    }
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    else
        world.roots_.push_back(&owner_);
    if (keep_world) {
        set_position(pos);
        set_euler(rot);
        const Vec3 ps = parent_ ? parent_->lossy_scale() : Vec3{1, 1, 1};
        local_scale_ = {ps.x == 0 ? local_scale_.x : scale.x / ps.x,
                        ps.y == 0 ? local_scale_.y : scale.y / ps.y,
                        ps.z == 0 ? local_scale_.z : scale.z / ps.z};
    }
}

Object::Object(World& world, std::string name, std::uint32_t index, std::uint32_t generation)
    : world_(world), name_(std::move(name)), index_(index), generation_(generation) {}

Object::~Object() = default;

bool Object::active() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->object().active_) return false;
    return true;
}

bool Object::overlay() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (t->object().overlay_) return true;
    return false;
}

bool Object::within(const Object& root) const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (&t->object() == &root) return true;
    return false;
}

void Object::set_active(bool active) {
    if (active == active_) return;
    const bool was = this->active();
    active_ = active;
    world_.set_active_recursive(*this, was, this->active());
}

Component& Object::add_by_name(const std::string& type_name) {
    const TypeInfo* info = types().find(type_name);
    if (!info) throw Missing("unknown component " + type_name);
    auto owned = info->create();
    Component& ref = *owned;
    attach(std::move(owned), info->name, false);
    return ref;
}

void Object::attach(std::unique_ptr<Component> component, std::string_view type_name, bool wake) {
    const TypeInfo* info = types().find(type_name);
    Component& c = *component;
    c.object_ = this;
    c.type_name_ = info ? &info->name : nullptr;
    components_.push_back(std::move(component));
    world_.register_component(c, wake);
}

bool Object::component_removed(const Component& c) {
    return c.removed();
}

Ref::Ref(const Object* object) {
    if (!object) return;
    world_ = &object->world();
    index_ = object->index_;
    generation_ = object->generation_;
}

Object* Ref::get() const {
    if (!world_ || index_ >= world_->slots_.size()) return nullptr;
    const auto& slot = world_->slots_[index_];
    if (slot.generation != generation_ || !slot.object) return nullptr;
    return slot.object.get();
}

Object& Ref::operator*() const {
    if (Object* o = get()) return *o;
    throw Missing("an object reference is empty");
}

} // namespace engine
