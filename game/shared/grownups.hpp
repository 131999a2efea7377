// The grown-ups' corner: a gate a young child does not pass by chance and that needs no reading,
// and behind it the panel of switches (music, sounds, placing by tapping, the gate before store
// links, the hand that helps when stuck, playing with one key and how long the focus rests on each
// thing then). Both sit on a layer kept across scene loads and drawn over the view, so that any
// scene can ask the gate; while one is open the game stands still and only it takes input.
//
// The gate: press and hold the hand while the ring fills (3 s; letting go empties it), then four
// dots light one after another in a made-up order of three and the grown-up taps them in that
// order. A wrong tap starts the gate again from the ring; the cross closes it and nothing opens.
#pragma once

#include "engine/component.hpp"
#include "engine/reflect.hpp"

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
    static constexpr float kHoldSeconds = 3;
    static constexpr int kDots = 4;
    static constexpr int kSequence = 3;

    // Opens the gate over whatever is showing; `on_pass` runs once it is passed. A gate already
    // open is left as it is.
    static void ask(engine::World& world, std::function<void()> on_pass);
    // The gate of this world's layer, or null before any was asked.
    static GrownUpsGate* find_in(const engine::World& world);

    void update(float dt) override;
    void dot1() { tapped(0); }
    void dot2() { tapped(1); }
    void dot3() { tapped(2); }
    void dot4() { tapped(3); }
    void close();

    enum class Stage { Closed, Holding, Showing, Repeating };
    Stage stage() const { return stage_; }
    float filled() const { return filled_; }
    // The dots to tap, by number from 0, once the ring is full.
    const std::vector<int>& sequence() const { return sequence_; }

  private:
    void open(std::function<void()> on_pass);
    void again();
    void tapped(int dot);
    void light(int dot, bool on);

    Stage stage_ = Stage::Closed;
    float filled_ = 0;
    double show_time_ = 0;
    std::vector<int> sequence_;
    std::size_t next_ = 0;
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
