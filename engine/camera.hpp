// Camera: the orthographic view onto the stage. Its half-height is fixed; its width follows the
// screen's aspect. Converts between screen pixels and world points.
#pragma once

#include "engine/component.hpp"
#include "engine/reflect.hpp"

namespace engine {

class Camera : public Component {
  public:
    static constexpr std::string_view type_name = "Camera";
    static void describe(Reflect<Camera>& r) {
        r.field("half_height", &Camera::half_height).field("background", &Camera::background);
    }
    Vec3 screen_to_world(Vec2 screen, Vec2 screen_size) const;
    Vec2 world_to_screen(Vec3 world, Vec2 screen_size) const;

    float half_height = 3;
    Color background{0.55f, 0.8f, 0.95f, 1};
};

} // namespace engine
