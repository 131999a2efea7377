// Anchor: holds its object at a corner of the view, `offset` in from it, whatever the screen's
// shape and wherever the camera looks, so that a corner button keeps the same margin from its
// corner on a 4:3 tablet and a 21:9 phone. The object's own position in the layout is where it
// is only until it starts.
#pragma once

#include "engine/component.hpp"
#include "engine/reflect.hpp"

namespace engine {

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

class Anchor : public Component {
  public:
    static constexpr std::string_view type_name = "Anchor";
    static void describe(Reflect<Anchor>& r) {
        r.enum_field("corner", &Anchor::corner,
                     {{"top_left", int(Corner::TopLeft)},
                      {"top_right", int(Corner::TopRight)},
                      {"bottom_left", int(Corner::BottomLeft)},
                      {"bottom_right", int(Corner::BottomRight)}})
            .field("offset", &Anchor::offset)
            .within(limits::kPosition);
    }
    void start() override { place(); }
    void update(float) override { place(); }
    // Placed from the view, which changes only with the screen (input) or with the camera moving
    // (which keeps the world busy meanwhile).
    double quiet_for() const override { return kForever; }

    Corner corner = Corner::TopLeft;
    Vec2 offset; // from the corner into the view, in world units

  private:
    void place();
};

} // namespace engine
