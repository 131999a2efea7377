// Flashing and flickering sprites, driven by timed routines rather than tweens. Both set the tint
// to plain white, so a tinted sprite loses its tint at the first change.
#pragma once

#include "engine/component.hpp"
#include "engine/routine.hpp"

namespace game {

// On and off at a steady beat: opaque 0.2 s, transparent 0.2 s, from 0.2 s after the start.
class ReadyEffect : public engine::Component {
  public:
    static constexpr std::string_view type_name = "ReadyEffect";
    void start() override;
    engine::Routine readyEff();
};

// Transparent at once, then opaque and transparent in turn, each phase a fresh random length in
// [0, 1] s drawn from the world's generator, so two blinkers never keep step.
class BlinkEffect : public engine::Component {
  public:
    static constexpr std::string_view type_name = "BlinkEffect";
    void start() override;
    engine::Routine blinkEffect();

  private:
    float time = 0; // the wait drawn last
};

} // namespace game
