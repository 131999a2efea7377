/*
 * Passes a component's requests on to the world that runs them, and turns switches of its enabled
 * flag into callbacks.
 */
#include "engine/component.hpp"

#include "engine/audio_source.hpp"
#include "engine/world.hpp"

namespace engine {

void Component::set_enabled(bool enabled) {
    if (enabled == enabled_) return;
    const bool was = live();
    enabled_ = enabled;
    // A callback runs only when live() really changes: on an inactive object, or before awake_ is
    // set, just the flag is stored.
    if (!awake_ || was == live()) return;
    if (enabled)
        world().guarded("on_enable", [&] { on_enable(); });
    else
        world().guarded("on_disable", [&] { on_disable(); });
}

Object& Component::find(const std::string& name) const {
    return world().require(name);
}

void Component::invoke(const std::string& method, float delay) {
    world().invoke(*this, method, delay);
}

void Component::cancel_invoke(const std::string& method) {
    world().scheduler().cancel(*this, method);
}

bool Component::is_invoking(const std::string& method) const {
    return world().scheduler().scheduled(*this, method);
}

void Component::start_routine(Routine routine) {
    world().start_routine(*this, std::move(routine));
}

void Component::remove_self() {
    world().remove(*this);
}

void Component::tween(Object& object, TweenKind kind, Axes to, TweenSpec spec) const {
    // Uses the world of the object being moved, not this component's own.
    object.world().tweens().start(object, kind, to, std::move(spec));
}

void Component::play_sound(const std::string& name) const {
    // play() stops the source's current voice first, so repeated calls restart the sound instead
    // of layering it.
    find(name).require<AudioSource>().play();
}

} // namespace engine
