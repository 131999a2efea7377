// The two attention pulses that scenes attach to what the child should touch next: ScaleBtnEffect
// swells and shrinks its object, ButtonEffect rocks it. Each starts one endless tween and is done.
#pragma once

#include "engine/component.hpp"

namespace game {

class ScaleBtnEffect : public engine::Component {
  public:
    static constexpr std::string_view type_name = "ScaleBtnEffect";
    void start() override;
};

class ButtonEffect : public engine::Component {
  public:
    static constexpr std::string_view type_name = "ButtonEffect";
    void start() override;
};

} // namespace game
