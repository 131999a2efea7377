// DimEffect: a veil that dims the stage behind a dialog, as dark as the dialog is near the veil's
// own place (where the dialog opens): clear while the dialog waits out of view or is switched off,
// fully dark once it stands there. The scene's script slides the dialog in and out and knows
// nothing of the veil.
#pragma once

#include "engine/component.hpp"
#include "engine/reflect.hpp"

namespace game {

class DimEffect : public engine::Component {
  public:
    static constexpr std::string_view type_name = "DimEffect";
    static void describe(engine::Reflect<DimEffect>& r) {
        r.field("panel", &DimEffect::panel)
            .field("alpha", &DimEffect::alpha)
            .within(engine::limits::kFraction)
            .field("fade", &DimEffect::fade)
            .within({0, 1000, true});
    }
    void start() override { update(0); }
    void update(float) override;

    engine::Ref panel;  // the dialog
    float alpha = 1;    // with the dialog in its place (the veil's art carries its own darkness)
    float fade = 5.33f; // how far from its place the dialog dims nothing: the frame's half width
};

} // namespace game
