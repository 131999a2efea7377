// WalkCycle: a character's legs move when it does. While its object travels, the sprite steps
// through the walking drawings, one step per `stride` world units covered, so the feet keep pace
// with any tween's speed; standing still, it shows the standing drawing.
#pragma once

#include "engine/component.hpp"
#include "engine/reflect.hpp"

namespace game {

class WalkCycle : public engine::Component {
  public:
    static constexpr std::string_view type_name = "WalkCycle";
    static void describe(engine::Reflect<WalkCycle>& r) {
        r.field("stand", &WalkCycle::stand)
            .asset(engine::AssetKind::Art)
            .field("steps", &WalkCycle::steps)
            .asset(engine::AssetKind::Art)
            .field("stride", &WalkCycle::stride)
            .within(engine::limits::kPosition);
    }
    void start() override;
    void update(float dt) override;
    // Standing, only something moving the character changes its drawing, and that keeps the
    // world busy.
    double quiet_for() const override;
    std::span<const std::string> drawings_to_come() const override { return steps; }

    std::string stand;     // the standing drawing
    engine::Strings steps; // the walking drawings, in order
    float stride = 0.3f;

  private:
    engine::Vec3 last_;
    float travelled_ = 0;
    std::size_t step_ = 0;
};

} // namespace game
