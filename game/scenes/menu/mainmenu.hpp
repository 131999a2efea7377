// mainmenu: the controller of the main menu. A short intro brings the title and the buttons in;
// Play fills a loading bar and hands over to the first scene, Rate opens the store page, a panel
// shows the privacy policy, and the Back key asks before leaving.
#pragma once

#include "engine/component.hpp"
#include "engine/reflect.hpp"

namespace game {

class mainmenu : public engine::Component {
  public:
    static constexpr std::string_view type_name = "mainmenu";
    static void describe(engine::Reflect<mainmenu>& r);

    void start() override;
    void update(float dt) override;
    // Only the loading bar fills by the clock; the rest waits for Back.
    double quiet_for() const override { return isOk ? 0 : kForever; }

    // Intro steps, chained by a timer and tween completions.
    void step1();
    void step2();
    void step3();
    // Button actions.
    void gonext();
    void rateus();
    void PrivacyPolicy();
    void CloseBtn();
    void yes();
    void no();
    // The grown-ups' corner: the gate, then the panel of switches; only from the menu itself.
    void grownups();

    // Width at which the loading bar counts as full, and its growth in units per second.
    static constexpr float kFullBar = 9.6f;
    static constexpr float kBarSpeed = 1.5f;

    bool back_armed() const { return check; }
    bool loading() const { return isOk; }

    // Fields in the order the layout knows them; the two flags are the script's own.
    engine::Ref title;
    engine::Ref play;
    engine::Ref rate;
    engine::Ref chr;
    engine::Ref Policy;
    engine::Ref CloseBtns;

  private:
    bool check = false; // the Back key may open the quit dialog
    bool isOk = false;  // Play was pressed: the loading bar runs

  public:
    engine::Ref FillingBar;
    engine::Ref LoadingBg;

  private:
    void open_quit_dialog();
};

} // namespace game
