// The grown-ups' corner: a gate a young child does not pass by chance and that needs no reading,
// and behind it the panel of switches (music, sounds, placing by tapping, the gate before store
// links, the hand that helps when stuck, playing with one key and how long the focus rests on each
// thing then). Both sit on a layer kept across scene loads and drawn over the view, so that any
// scene can ask the gate; while one is open the game stands still and only it takes input.
//
// The gate's rules (the ring held alone, the dots shown and tapped back, a wrong touch resting
// it) are in gate_rules.hpp; GrownUpsGate shows them and takes the touches.
#pragma once

#include "engine/component.hpp"
#include "engine/reflect.hpp"
#include "game/shared/gate_rules.hpp"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace game {

struct Choices;

class GrownUpsGate : public engine::Component {
  public:
    static constexpr std::string_view type_name = "GrownUpsGate";
    static void describe(engine::Reflect<GrownUpsGate>& r);
    static constexpr float kHoldSeconds = GateRules::kHoldSeconds;
    static constexpr int kDots = GateRules::kDots;
    static constexpr int kSequence = GateRules::kSequence;
    using Stage = GateRules::Stage;

    // Opens the gate over whatever is showing; `on_pass` runs once it is passed. A gate already
    // open is left as it is.
    static void ask(engine::World& world, std::function<void()> on_pass);
    // The gate of this world's layer, or null before any was asked.
    static GrownUpsGate* find_in(const engine::World& world);

    void update(float dt) override;
    double quiet_for() const override { return rules_.quiet_for(); }
    void dot1() { touched(0); }
    void dot2() { touched(1); }
    void dot3() { touched(2); }
    void dot4() { touched(3); }
    // A touch on the gate beside the ring, the dots and the cross.
    void missed() { touched(GateRules::kNoDot); }
    void close();

    Stage stage() const { return rules_.stage(); }
    float filled() const { return rules_.filled(); }
    // The dots to tap, by number from 0, once the ring is full.
    const std::vector<int>& sequence() const { return rules_.sequence(); }

  private:
    void open(std::function<void()> on_pass);
    void touched(int dot);
    void show();

    GateRules rules_;
    std::function<void()> on_pass_;
    // Looked up once an opening: the ring and the dots change every frame the gate is open.
    engine::Ref fill_;
    std::array<engine::Ref, kDots> dots_;
};

class GrownUpsPanel : public engine::Component {
  public:
    static constexpr std::string_view type_name = "GrownUpsPanel";
    static void describe(engine::Reflect<GrownUpsPanel>& r);

    static void open(engine::World& world);
    static GrownUpsPanel* find_in(const engine::World& world);

    void toggle_music();
    void toggle_sounds();
    void toggle_tapping();
    void toggle_gate();
    void toggle_hand();
    void toggle_one_key();
    // The time the focus rests on each thing when playing with one key, a step shorter or longer.
    void shorter_step();
    void longer_step();
    // Opens the list of languages over the switches; choose_language speaks one, keeps the
    // choice and closes the list.
    void languages();
    void choose_language(const std::string& code);
    // Closes the list of languages when it is open, else the panel.
    void close();
    bool shown() const;
    engine::Ref list; // the list of languages, made with the panel

  private:
    void toggle(bool Choices::*flag);
    void step_by(float seconds);
    void take(const Choices& c);
    void show_switches();
    bool mirrored_ = false; // the rows laid out for a language read right to left
};

} // namespace game
