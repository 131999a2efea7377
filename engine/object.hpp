// Object and Transform: the stage's tree of named things and where each one is.
#pragma once

#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "engine/reflect.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
class World;

// Position, Euler rotation (degrees) and scale relative to the parent. The stage is 2D: rotations
// compose per axis (only z turns a drawing; a half turn about x or y mirrors it), positions follow
// the parent's z rotation and scale.
class Transform {
  public:
    explicit Transform(Object& owner) : owner_(owner) {}

    // Where an object is on the stage: its world position, rotation and scale together.
    struct Placement {
        Vec3 position, euler, scale;
        // The placement of `child`, one of the children of the object placed here.
        Placement of_child(const Transform& child) const;
    };
    // One walk up the parents for all three; a walk down the tree can carry it from parent to
    // child instead (Placement::of_child) and pay a constant per object.
    Placement placement() const;

    Vec3 local_position() const { return local_position_; }
    void set_local_position(Vec3 p) { local_position_ = p; }
    Vec3 position() const { return placement().position; }
    void set_position(Vec3 world);

    Vec3 local_euler() const { return local_euler_; }
    void set_local_euler(Vec3 e) { local_euler_ = e; }
    Vec3 euler() const { return placement().euler; }
    void set_euler(Vec3 world);

    Vec3 local_scale() const { return local_scale_; }
    void set_local_scale(Vec3 s) { local_scale_ = s; }
    Vec3 lossy_scale() const { return placement().scale; }

    // Relative turn and move in the object's own frame.
    void rotate(Vec3 degrees) { local_euler_ = local_euler_ + degrees; }
    void translate(Vec3 delta);
    // The object's x axis in the world.
    Vec3 right() const { return rotate_z({1, 0, 0}, euler().z); }

    Transform* parent() const { return parent_; }
    // Re-parents; with keep_world the object stays where it is on the stage.
    void set_parent(Transform* parent, bool keep_world = true);
    std::size_t child_count() const { return children_.size(); }
    Transform& child(std::size_t i) const { return *children_.at(i); }
    const std::vector<Transform*>& children() const { return children_; }

    Object& object() const { return owner_; }

  private:
    friend class World;
    friend class TweenSystem; // writes the values its tweens set directly
    Object& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 local_position_{};
    Vec3 local_euler_{};
    Vec3 local_scale_{1, 1, 1};
};

class Object {
  public:
    // `slot` is where the world keeps it.
    Object(World& world, std::string name, std::uint32_t slot);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    World& world() const { return world_; }
    Ref ref() const { return Ref(this); }
    HandleId handle_id() const { return handle_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool active_self() const { return active_; }
    // Destroyed at the end of this frame: it takes no further part in it.
    bool destroying() const { return destroying_; }
    // Drawn and hit-tested in view space (see World::set_overlay); true for a whole subtree.
    bool overlay() const;
    // Whether this object is `root` or lies under it.
    bool within(const Object& root) const;
    // Active on the stage: this object and all its parents are active.
    bool active() const;
    void set_active(bool active);

    // The first live component of type T (removed ones no longer count), or null.
    template <class T> T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !component_removed(*c)) return t;
        return nullptr;
    }
    // As get(), but a missing component stops the current step.
    template <class T> T& require() const {
        if (T* t = get<T>()) return *t;
        throw Missing("no " + std::string(T::type_name) + " on " + name_);
    }
    // Adds a component at run time: it wakes at once and starts before the next update.
    template <class T> T& add() {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        attach(std::move(owned), description<T>());
        return ref;
    }
    // Used by the layout loader, which knows components by their description only. Unlike add(),
    // the component is not woken: the loader sets every field of the scene first and then wakes
    // them all (World::wake), so that an awake sees references to objects made after its own.
    Component& add_described(const TypeInfo& type);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Index of this object's tween for each tween kind in the tween system, -1 if none.
    std::array<std::int32_t, 3> tween_slots{-1, -1, -1};

  private:
    friend class World;
    void attach(std::unique_ptr<Component> component, const TypeInfo& type, bool wake = true);
    static bool component_removed(const Component& c);

    World& world_;
    std::string name_;
    std::uint32_t slot_;
    HandleId handle_;
    bool active_ = true;
    bool keep_across_loads_ = false;
    bool overlay_ = false;
    bool destroying_ = false;
    bool doomed_ = false;         // being torn down by World::destroy_now
    bool children_swept_ = false; // World::destroy_now's mark of a parent already swept
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace engine
