// Camera: the orthographic view onto the stage, fitted to the screen around the design frame of
// its half-height (engine/view.hpp). Converts between screen pixels and world points.
#pragma once

#include "engine/component.hpp"
#include "engine/reflect.hpp"
#include "engine/view.hpp"

namespace engine {

class Camera : public Component {
  public:
    static constexpr std::string_view type_name = "Camera";
    static void describe(Reflect<Camera>& r) {
        r.field("half_height", &Camera::half_height)
            .within(limits::kHalfHeight)
            .field("background", &Camera::background);
    }
    Vec3 screen_to_world(Vec2 screen, Vec2 screen_size) const;
    Vec2 world_to_screen(Vec3 world, Vec2 screen_size) const;
    // Half the view's width and height in world units.
    Vec2 view_half(Vec2 screen_size) const { return fit_view(half_height, screen_size); }

    float half_height = 3; // of the design frame; the view may show more
    Color background{0.55f, 0.8f, 0.95f, 1};
};

// Where the object is on the stage. An overlay object's position is in view space (it rides with
// the camera), so its stage point is that position carried to where the camera looks; anything
// that presses, aims at or bounds an object by its position must go through here.
Vec3 stage_point(const Object& o, const Camera* camera);

} // namespace engine
