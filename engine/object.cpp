/*
 * Places objects in a tree of transforms and keeps parent links, child lists and the world's roots
 * in step. Only local values are stored; world values are composed on demand from the root down,
 * so a changed parent moves its whole subtree with nothing to refresh. The setters for world
 * values work backwards through the parent. Active and overlay state is likewise found by walking
 * up the parents.
 */
#include "engine/object.hpp"

#include "engine/component.hpp"
#include "engine/reflect.hpp"
#include "engine/world.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace engine {

namespace {
float safe_inverse(float s) {
    return s == 0 ? 0 : 1 / s;
}
} // namespace

// The child's offset is scaled first, then turned, then added. Under a parent at x 10 with scale 2
// and a half turn about z, a local x of 1 becomes 2, then -2, and lands at 8.
Transform::Placement Transform::Placement::of_child(const Transform& child) const {
    return {position + rotate_z(mul(scale, child.local_position_), euler.z), euler + child.local_euler_,
            mul(scale, child.local_scale_)};
}

Transform::Placement Transform::placement() const {
    // Composed from the root down, as each parent's own placement is, with the chain gathered
    // without recursion so that no depth can overflow the stack.
    std::array<const Transform*, 64> near;
    std::vector<const Transform*> far; // only for chains deeper than any layout may nest
    std::size_t n = 0;
    for (const Transform* t = this; t; t = t->parent_, ++n) {
        if (n < near.size())
            near[n] = t;
        else
            far.push_back(t);
    }
    auto at = [&](std::size_t i) { return i < near.size() ? near[i] : far[i - near.size()]; };
    const Transform& root = *at(n - 1);
    Placement p{root.local_position_, root.local_euler_, root.local_scale_};
    // The root is already in p, so this starts one below it and ends at index 0, this transform; a
    // lone root skips the loop.
    for (std::size_t i = n - 1; i-- > 0;) p = p.of_child(*at(i));
    return p;
}

void Transform::set_position(Vec3 world) {
    if (!parent_) {
        local_position_ = world;
        return;
    }
    const Placement p = parent_->placement();
    const Vec3 s = p.scale;
    // Undoes of_child in reverse order: the shift, then the turn, then the scale.
    const Vec3 d = rotate_z(world - p.position, -p.euler.z);
    // A parent squashed to nothing on an axis cannot place a child on it: keep the local value.
    local_position_ = {s.x == 0 ? local_position_.x : d.x * safe_inverse(s.x),
                       s.y == 0 ? local_position_.y : d.y * safe_inverse(s.y),
                       s.z == 0 ? local_position_.z : d.z * safe_inverse(s.z)};
}

void Transform::set_euler(Vec3 world) {
    local_euler_ = parent_ ? world - parent_->euler() : world;
}

void Transform::translate(Vec3 delta) {
    // The delta is turned but not scaled, so its length is in world units whatever the parents'
    // scale.
    set_position(position() + rotate_z(delta, euler().z));
}

void Transform::set_parent(Transform* parent, bool keep_world) {
    if (parent == parent_) return;
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return; // never under one's own child
    // Read before the links change, since placement() walks parent_ and would afterwards answer
    // for the new place.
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
    ++world.reparented_;
    if (parent_)
        parent_->children_.push_back(this);
    else
        world.roots_.push_back(&owner_);
    if (keep_world) {
        set_position(pos);
        set_euler(rot);
        // The new parent's scale is divided out per axis: world 2 under a parent of 4 becomes
        // local 0.5.
        const Vec3 ps = parent_ ? parent_->lossy_scale() : Vec3{1, 1, 1};
        local_scale_ = {ps.x == 0 ? local_scale_.x : scale.x / ps.x,
                        ps.y == 0 ? local_scale_.y : scale.y / ps.y,
                        ps.z == 0 ? local_scale_.z : scale.z / ps.z};
    }
}

Object::Object(World& world, std::string name, std::uint32_t slot)
    : world_(world), name_(std::move(name)), slot_(slot), handle_(HandleTable::take(this)) {}

Object::~Object() {
    HandleTable::give_back(handle_);
}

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
    // Taken before the flag changes. Under an inactive parent both values passed on are false,
    // though the flag still flips.
    const bool was = this->active();
    active_ = active;
    world_.set_active_recursive(*this, was, this->active());
}

Component& Object::add_described(const TypeInfo& type) {
    auto owned = type.create();
    Component& ref = *owned;
    attach(std::move(owned), type, false);
    return ref;
}

void Object::attach(std::unique_ptr<Component> component, const TypeInfo& type, bool wake) {
    Component& c = *component;
    // Owner and type are set before registration, so the component already has both if it is woken
    // there.
    c.object_ = this;
    c.info_ = &type;
    components_.push_back(std::move(component));
    world_.register_component(c, wake);
}

bool Object::component_removed(const Component& c) {
    return c.removed();
}

} // namespace engine
