// ShowWithEffect: a drawing that shows as much as another object has come to this one's place:
// hidden while that object waits out of view or is switched off, fully shown once it stands here.
// A veil behind a dialog that the script slides in dims the stage as the dialog arrives, and a
// card behind buttons that bounce in appears with them; the script moves only the dialog or the
// buttons and knows nothing of the veil or the card.
#pragma once

#include "engine/component.hpp"
#include "engine/reflect.hpp"

namespace game {

class ShowWithEffect : public engine::Component {
  public:
    static constexpr std::string_view type_name = "ShowWithEffect";
    static void describe(engine::Reflect<ShowWithEffect>& r) {
        r.field("with", &ShowWithEffect::with)
            .field("alpha", &ShowWithEffect::alpha)
            .within(engine::limits::kFraction)
            .field("fade", &ShowWithEffect::fade)
            .within({0, 1000, true});
    }
    void start() override { update(0); }
    void update(float) override;
    // Its alpha follows how far apart the two objects are: only one of them moving changes it.
    double quiet_for() const override { return kForever; }

    engine::Ref with;   // the object whose coming shows the drawing
    float alpha = 1;    // once it is here (a veil's art carries its own darkness)
    float fade = 5.33f; // how far from here it shows nothing: the frame's half width
};

} // namespace game
