// Spinning props and the knob the child turns with a finger.
#pragma once

#include "engine/component.hpp"

namespace game {

// A +5 degree nudge, then a slow clockwise spin (20 degrees per second) down to -15000 degrees,
// which the circular rule ends one turn short of, at -14640; then it stops.
class Rotation : public engine::Component {
  public:
    static constexpr std::string_view type_name = "Rotation";
    void start() override;
};

// An endless clockwise spin at 300 degrees per second, restarting from the start angle.
class LoopRotate : public engine::Component {
  public:
    static constexpr std::string_view type_name = "LoopRotate";
    void start() override;
};

// Turns its object about its position to follow the pointer while it is dragged, keeping the angle
// between the pointer and the object's right axis that it had at the press.
class RotateAxix : public engine::Component {
  public:
    static constexpr std::string_view type_name = "RotateAxix";
    void on_pointer_down() override;
    void on_pointer_drag() override;
    bool takes_pointer() const override { return true; }

  private:
    // Direction from the object to the pointer on screen, in degrees, counter-clockwise from +x.
    float pointer_angle() const;

    float baseAngle = 0;
};

} // namespace game
