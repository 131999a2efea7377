// Component: the unit of behaviour attached to an object, with the lifecycle the world drives.
#pragma once

#include "engine/object.hpp"
#include "engine/routine.hpp"
#include "engine/tween.hpp"

#include <limits>
#include <span>
#include <string>

namespace engine {

class World;

class Component {
  public:
    Component() : handle_(HandleTable::take(this)) {}
    virtual ~Component() { HandleTable::give_back(handle_); }
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Lifecycle, called by the world (see World::step for the frame order).
    virtual void awake() {}
    virtual void start() {}
    virtual void update(float /*dt*/) {}
    // For how many seconds from now this component's updates may wait, with nothing else in the
    // world changing meanwhile: one update given all that time at once then does what an update
    // every frame would have done. 0 (the default): it needs every frame, as whatever moves
    // something each frame does; kForever: only input, or a change elsewhere, can give it work.
    // The frame loop lets a window sleep while every update may wait (World::quiet_for). Asked
    // only of components whose class has an update of its own.
    static constexpr double kForever = std::numeric_limits<double>::infinity();
    virtual double quiet_for() const { return 0; }
    virtual void on_pointer_down() {}
    virtual void on_pointer_drag() {}
    virtual void on_pointer_up() {}
    // The press was taken away (a cancelled touch, the game put away): let go, as if released
    // off the object.
    virtual void on_pointer_cancel() {}
    // Whether a press on the object would do something to this component now (a live button, a
    // piece). A finger that lands only on objects whose components all say no takes nothing.
    virtual bool takes_pointer() const { return false; }
    // The other drawings this component puts on its object's sprite (an animation's frames, a
    // walk's steps): art a renderer may make before it shows.
    virtual std::span<const std::string> drawings_to_come() const { return {}; }
    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}

    Object& object() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    World& world() const { return object_->world(); }
    const std::string& type_name() const { return info_->name; }
    // The description of its class: its fields and its by-name methods.
    const TypeInfo& type_info() const { return *info_; }
    HandleId handle_id() const { return handle_; }

    bool started() const { return started_; }
    bool removed() const { return removed_; }
    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    // Taking part in the frame: enabled, not removed, and its object active on the stage.
    bool live() const { return enabled_ && !removed_ && !object_->destroying() && object_->active(); }

  protected:
    // Helpers the game's components use all the time. A missing object stops the step.
    Object& find(const std::string& name) const;
    void invoke(const std::string& method, float delay);
    // Cancels this component's waiting invocations of `method`, or all of them when empty.
    void cancel_invoke(const std::string& method = {});
    bool is_invoking(const std::string& method) const;
    void start_routine(Routine routine);
    void remove_self();
    void tween(Object& object, TweenKind kind, Axes to, TweenSpec spec) const;
    // Plays the audio source on the named object from the start.
    void play_sound(const std::string& name) const;

  private:
    friend class Object;
    friend class World;
    HandleId handle_;
    Object* object_ = nullptr;
    const TypeInfo* info_ = nullptr;
    bool started_ = false;
    bool removed_ = false;
    bool enabled_ = true;
    bool awake_ = false;
    bool gone_ = false; // about to be freed: World::forget_gone drops it from the world's lists
};

} // namespace engine
