// BoxCollider: the area of an object that the pointer can press; switching it off makes the
// object untouchable.
#pragma once

#include "engine/component.hpp"
#include "engine/reflect.hpp"

namespace engine {

class BoxCollider : public Component {
  public:
    static constexpr std::string_view type_name = "BoxCollider";
    static void describe(Reflect<BoxCollider>& r) {
        r.field("size", &BoxCollider::size)
            .within(limits::kSize)
            .field("offset", &BoxCollider::offset)
            .within(limits::kPosition)
            .field("enabled", &BoxCollider::enabled_flag);
    }
    void awake() override { set_enabled(enabled_flag); }
    // Whether a world point lies inside the box (scaled with the object, not rotated).
    bool contains(Vec2 world_point) const;
    // How far a world point lies outside the box; 0 inside it.
    float distance(Vec2 world_point) const;

    Vec2 size{1, 1};
    Vec2 offset;
    bool enabled_flag = true; // the layout's start value of enabled()
};

} // namespace engine
