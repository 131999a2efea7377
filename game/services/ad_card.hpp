// AdCard: the full-screen card of a local stand-in ad. Its close button calls "close" by name.
#pragma once

#include "engine/component.hpp"

#include <functional>

namespace game {

class AdCard : public engine::Component {
  public:
    static constexpr std::string_view type_name = "AdCard";
    static void describe(engine::Reflect<AdCard>& r) { r.method("close", &AdCard::close); }

    // The card is made active so that it and its close button start with the stage; then it
    // steps aside until an ad opens it. A press reaches only started components, and a card
    // that started only when it opened would miss a tap in its first frame. Fitted first, it
    // waits at the size it will open at, so its art can be made ready before it is needed.
    void start() override {
        fit();
        if (!open) object().set_active(false);
    }
    void update(float) override { fit(); }
    double quiet_for() const override { return kForever; } // fitted to the view, which input changes

    // Stretches the card's backdrop over the view, keeps its picture at its own shape, and puts
    // the close button in its top-right corner.
    void fit();
    void close();

    bool open = false;
    std::function<void()> on_close;
    engine::Ref label;
    engine::Ref close_button;
    engine::Ref content;       // the ad's picture, at its own shape over the stretched backdrop
    engine::Ref store_content; // the store's, in its place on a store link's card
};

} // namespace game
