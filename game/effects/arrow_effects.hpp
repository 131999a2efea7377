// Hint arrows that move on their own: each starts one endless ping-pong tween on its object when it
// starts and does nothing else.
#pragma once

#include "engine/component.hpp"

namespace game {

// Breathes horizontally: x scale to 0.98 and back at 0.1 scale units per second.
class ArrowEffect : public engine::Component {
  public:
    static constexpr std::string_view type_name = "ArrowEffect";
    void start() override;
};

// Nudges 0.2 to the right and back.
class LeftArrowEffect : public engine::Component {
  public:
    static constexpr std::string_view type_name = "LeftArrowEffect";
    void start() override;
};

// Nudges 0.2 down and back.
class DownArrowEffect : public engine::Component {
  public:
    static constexpr std::string_view type_name = "DownArrowEffect";
    void start() override;
};

} // namespace game
