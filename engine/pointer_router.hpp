// PointerRouter: every finger on the glass, and the one press at a time they make.
//
// Each finger (the mouse is one more) is tracked from its landing to its lift, but a finger takes
// the pointer only by landing on something that would react: a live object (an enabled button, a
// piece: a component whose takes_pointer() says so) or anything on an open modal layer. A thumb
// resting on nothing takes nothing and blocks nobody. The finger that pressed owns its press: the
// drags and the release go to the pressed object's components and follow that finger alone, and
// while it holds something other fingers press nothing (one thing in hand at a time). Of the
// fingers that land in one frame (a palm) only the first may press. A press that lands on nothing
// live but just beside a live object of the stage goes to the nearest one (kReach). A cancelled
// touch lets go of what it held without a release over it.
#pragma once

#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "engine/platform.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

class Component;
class Sprite;
class World;

// The finger a key holds a press with (the keyboard focus): not the mouse (-1), nor a touch, nor
// every finger at once (InputEvent::kEveryFinger).
inline constexpr int kKeyFinger = -3;

class PointerRouter {
  public:
    // How far beside a live object's box a press may land and still go to it, in world units. A
    // young child's fingertip covers about 8 mm of glass and lands a little off what it means;
    // on a phone in landscape the view's 6 units are about 7 cm high, so 0.35 units is about
    // 4 mm, half a fingertip. It never reaches an object that is not live, never takes a press from
    // one under the finger, never reaches view-space layers (the banner, ad cards, the grown-ups'
    // gate: only a press on them opens or closes anything) and never reaches under a drawing at the
    // object's level or above where the finger landed (an open dialog, a key that is not armed).
    static constexpr float kReach = 0.35f;

    explicit PointerRouter(World& world) : world_(world) {}

    // A pointer event from the platform; while a modal subtree is set only it can be pressed.
    void handle(const InputEvent& e, const Object* modal);
    // The frame's drag call for the held press.
    void drag(const Object* modal);
    // A press aimed at an object rather than at a point (the keyboard focus): the finger presses
    // `object` as if it lay under it, at its middle, and stays there until its release, which
    // comes where the object is then (a button that moved meanwhile is still let go over).
    // Ignored while a press is held, or when `object` is behind the modal subtree.
    void press_aimed(Object& object, int finger, const Object* modal);
    // While set, every press goes to this object wherever it lands, as press_aimed (playing with
    // one key, where a click or a tap anywhere is the key).
    void aim_presses(Object* object);
    // The press held, or the last one let go, was aimed: what it pressed was pressed as a whole,
    // never dragged (a piece carries itself to its place, as after a tap).
    bool aimed() const { return aimed_; }
    // Lets go of what is held without a release call (a scene load, the held object switched off).
    // The finger that held it stays down, holding nothing, as does every other finger down.
    void drop();

    // The owning finger's point while a press is held; otherwise the last point any finger
    // reported.
    Vec2 screen() const { return pointer_; }
    bool held() const { return owner_.has_value(); }
    Object* held_object() const { return held_.get(); }
    std::size_t fingers_down() const { return fingers_.size(); }
    // How many times a finger has landed since the world began, whatever it landed on.
    std::uint64_t landings() const { return landings_; }
    // Whether a press on the object would go to it: a live collider, and a live component that
    // takes the pointer or an open modal layer that holds it (and while one is open, only that).
    bool pressable(const Object& o, const Object* modal) const;
    // The object a press at this world point goes to: the topmost pressable one under it, or
    // the nearest within kReach; null for a press that takes nothing.
    Object* press_target(Vec3 point, const Object* modal) const;

  private:
    struct Finger {
        int id;
        Vec2 screen;
    };
    void land(const InputEvent& e, const Object* modal);
    void lift(const InputEvent& e, void (Component::*reaction)(), const char* where);
    void press(Object& object);
    // Where an aimed press holds the object: its collider's middle, or its place.
    Vec2 point_on(const Object& object) const;
    void deliver(void (Component::*reaction)(), const char* where);
    Finger* finger(int id);
    Object* near_miss(Vec3 point) const;

    World& world_;
    Vec2 pointer_;
    std::vector<Finger> fingers_; // every finger down, in the order they landed
    std::optional<int> owner_;    // the finger whose press is held
    std::uint64_t landed_in_ = 0; // the frame the last finger landed in, counted from 1
    std::uint64_t landings_ = 0;
    Ref held_;
    Ref aim_;
    bool aimed_ = false;
    std::vector<Handle<Component>> pressed_;      // the components that took the press being held
    mutable std::vector<const Sprite*> covering_; // near_miss's own, kept for its capacity
};

} // namespace engine
