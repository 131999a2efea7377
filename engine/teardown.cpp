// Destroying objects: one pass over the doomed subtrees, whatever their size and depth.
//
// A scene of many objects goes at every load, so no step here may cost more than a constant per
// object, component or pending entry: the bookkeeping lists are swept once per teardown by a flag,
// never searched once per object, and the subtrees are walked without recursion.
#include "engine/world.hpp"

#include <algorithm>

namespace engine {

namespace {

bool parent_active(const Object& o) {
    const Transform* parent = o.transform().parent();
    return !parent || parent->object().active();
}

} // namespace

void World::destroy_now(const std::vector<Object*>& tops) {
    // Appends the not yet doomed subtree of `top`, children before their parent, and marks it;
    // `active` holds, for each object appended, whether it was on the stage.
    std::vector<Object*> doomed;
    std::vector<bool> active;
    auto collect = [&](Object& top, bool top_parent_active) {
        struct Visit {
            Object* object;
            std::size_t next_child;
            bool active;
        };
        std::vector<Visit> stack;
        auto enter = [&](Object& o, bool parent_active) {
            o.doomed_ = true;
            o.destroying_ = true;
            stack.push_back({&o, 0, parent_active && o.active_self()});
        };
        enter(top, top_parent_active);
        while (!stack.empty()) {
            Visit& v = stack.back();
            const auto& children = v.object->transform().children();
            if (v.next_child < children.size()) {
                Object& child = children[v.next_child++]->object();
                if (!child.doomed_) enter(child, v.active);
                continue;
            }
            doomed.push_back(v.object);
            active.push_back(v.active);
            stack.pop_back();
        }
    };
    for (Object* top : tops)
        if (!top->doomed_) collect(*top, parent_active(*top));

    // The callbacks may make children under doomed objects (or move live ones there): those go
    // too, with their own callbacks, until nothing new turns up.
    for (std::size_t done = 0; done < doomed.size();) {
        const std::size_t end = doomed.size();
        for (std::size_t i = done; i < end; ++i) {
            const bool was_active = active[i];
            // Index loop: a callback may add a component to its own object.
            for (std::size_t k = 0; k < doomed[i]->components_.size(); ++k) {
                Component& c = *doomed[i]->components_[k];
                if (was_active && c.enabled_ && !c.removed_) guarded("on_disable", [&] { c.on_disable(); });
                guarded("on_destroy", [&] { c.on_destroy(); });
            }
        }
        done = end;
        for (std::size_t i = 0; i < end; ++i)
            for (Transform* child : doomed[i]->transform().children())
                if (!child->object().doomed_) collect(child->object(), false);
    }

    for (Object* o : doomed)
        for (auto& c : o->components_) c->gone_ = true;
    forget_gone();
    std::erase_if(pending_destroys_, [](const Object* o) { return o->doomed_; });

    // Each surviving parent's children, and the roots, are swept once.
    bool roots_touched = false;
    std::vector<Transform*> parents;
    for (Object* o : doomed) {
        Transform* parent = o->transform().parent();
        if (!parent) {
            roots_touched = true;
        } else if (!parent->object().doomed_ && !parent->object().children_swept_) {
            parent->object().children_swept_ = true;
            parents.push_back(parent);
        }
    }
    for (Transform* parent : parents) {
        std::erase_if(parent->children_, [](const Transform* t) { return t->object().doomed_; });
        parent->object().children_swept_ = false;
    }
    if (roots_touched) std::erase_if(roots_, [](const Object* o) { return o->doomed_; });

    for (Object* o : doomed) {
        tweens_.stop(*o);
        const std::uint32_t slot = o->slot_;
        free_slots_.push_back(slot);
        --live_objects_;
        objects_[slot].reset();
    }
}

} // namespace engine
