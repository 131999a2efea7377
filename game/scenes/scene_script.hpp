// SceneScript: what every story scene's controller does the same way. It moves and scales
// objects to a target on the axes given, chains a step on its own object when a tween ends, plays
// the end of the scene (the "ends" sound and the "end" sparkle) and hands over to the next scene.
#pragma once

#include "engine/component.hpp"
#include "engine/reflect.hpp"

#include <string>

namespace game {

class SceneScript : public engine::Component {
  public:
    // The layout of the build table that Next leads to; empty: the table's next entry.
    std::string next_scene;

  protected:
    template <class T> static void describe_hand_over(engine::Reflect<T>& r) {
        r.field("next_scene", &T::next_scene).asset(engine::AssetKind::Layout);
    }

    // What every story scene's layout must hold for the end of the scene and the hand-over; all
    // but the finale bounce "next" in.
    template <class T> static void describe_scene(engine::Reflect<T>& r, bool has_next = true) {
        r.finds("click", {"AudioSource"}).finds("ends", {"AudioSource"}).finds("end", {"ParticleSystem"});
        if (has_next) r.finds("next");
    }

    void move_to(engine::Object& o, engine::Vec2 to, engine::TweenSpec spec = {}) const;
    void scale_to(engine::Object& o, engine::Vec2 to, engine::TweenSpec spec = {}) const;
    // A linear tween of `time` seconds after `delay` whose end calls `step` on this object.
    engine::TweenSpec leading_to(float time, float delay, const char* step) const;
    engine::TweenSpec leading_to(float time, const char* step) const { return leading_to(time, 0, step); }
    void play_end_of_scene() const;
    // Next bounces in to `to` a second after the end of the scene.
    void bounce_in_next(engine::Vec2 to) const;
    // Plays "click" and loads `next_scene` at the end of the frame.
    void hand_over() const { hand_over_to(next_scene); }
    // The same with a layout of the build table; empty: the table's next entry. A layout the
    // table lacks stops the step.
    void hand_over_to(const std::string& layout) const;
};

} // namespace game
