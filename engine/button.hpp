// Buttons: a press and release over the object calls the bound method by name. Button is the
// sprite-kit button (disabled with set_enabled); UiButton is the standard UI button (interactable).
#pragma once

#include "engine/component.hpp"
#include "engine/reflect.hpp"

namespace engine {

class Button : public Component {
  public:
    static constexpr std::string_view type_name = "Button";
    static void describe(Reflect<Button>& r) {
        r.field("target", &Button::target)
            .field("method", &Button::method)
            .field("argument", &Button::argument)
            .field("enabled", &Button::enabled_flag);
    }
    void awake() override { set_enabled(enabled_flag); }
    void on_pointer_down() override { pressed_ = can_fire(); }
    void on_pointer_up() override;
    void on_pointer_cancel() override { pressed_ = false; }
    bool takes_pointer() const override { return can_fire(); }

    Ref target; // empty means the button's own object
    std::string method;
    // Given, the method is one that takes a text argument and gets this one.
    std::string argument;
    bool enabled_flag = true;

  protected:
    virtual bool can_fire() const { return true; }

  private:
    bool pressed_ = false;
};

class UiButton : public Button {
  public:
    static constexpr std::string_view type_name = "UiButton";
    static void describe(Reflect<UiButton>& r) {
        r.field("target", &UiButton::target)
            .field("method", &UiButton::method)
            .field("argument", &UiButton::argument)
            .field("interactable", &UiButton::interactable);
    }
    bool interactable = true;

  protected:
    bool can_fire() const override { return interactable; }
};

} // namespace engine
