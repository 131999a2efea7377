// PointerRouter: one pointer at a time, from the press to the release. The first finger down (or
// the mouse) is the pointer until it lifts; other fingers are ignored, so a child's second finger
// cannot grab a second piece. A press goes to the topmost live collider under it; the components
// that took it get a drag call every frame while it is held and the release.
#pragma once

#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "engine/platform.hpp"

#include <optional>
#include <vector>

namespace engine {

class Component;
class World;

class PointerRouter {
  public:
    explicit PointerRouter(World& world) : world_(world) {}

    // A pointer event from the platform; while a modal subtree is set only it can be pressed.
    void handle(const InputEvent& e, const Object* modal);
    // The frame's drag call for the held pointer.
    void drag(const Object* modal);
    // Lets go of what is held without a release call (a scene load, the held object switched off).
    void drop();
    // As drop, and the finger that was down counts as lifted (a new scene).
    void reset() {
        drop();
        finger_.reset();
    }

    Vec2 screen() const { return pointer_; }
    bool held() const { return finger_.has_value(); }
    Object* held_object() const { return held_.get(); }
    // The topmost active object with a live collider at this world point, or null.
    Object* hit_test(Vec3 point) const;

  private:
    void press(Object& object);
    void deliver(void (Component::*reaction)(), const char* where);

    World& world_;
    Vec2 pointer_;
    std::optional<int> finger_;
    Ref held_;
    std::vector<Handle<Component>> pressed_; // the components that took the press being held
};

} // namespace engine
