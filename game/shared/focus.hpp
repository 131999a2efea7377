// Focus: playing without a touch screen. Tab and the arrow keys (a pad's d-pad and stick) move a
// focus among what is live now (game/interaction/next_move.hpp), in the order a reader goes: left
// to right along rows from the top, wrapping round. Enter and Space (a pad's A) press what it is
// on for as long as they are held, as a finger would; a piece pressed so carries itself to its
// place along the same arc as after a tap, whatever the placing-by-tapping switch says. Played
// with one key (the grown-ups' switch), the focus steps on by itself and any key, click or tap
// presses what it is on.
//
// A ring round the focused object shows it, from the first key on (at once with one key) and
// while anything is live. When what is live changes, the focus goes to the move the story waits
// for, or else to the first in reading order. While an ad card, the grown-ups' gate or their
// panel is open, only its own buttons are live, so they alone take the focus. The focus sits on a
// layer of its own, kept across scene loads, drawn over everything and playing on while a modal
// layer holds the rest still; it moves, calls and changes nothing of a scene's own but by the
// presses it makes, and it traces a `focus` line each time it moves to an object.
#pragma once

#include "engine/component.hpp"
#include "engine/keys.hpp"
#include "engine/reflect.hpp"
#include "game/interaction/next_move.hpp"

#include <array>
#include <optional>
#include <vector>

namespace game {

class Focus : public engine::Component {
  public:
    static constexpr std::string_view type_name = "Focus";
    static void describe(engine::Reflect<Focus>&) {}
    static constexpr const char* kLayerName = "focus_layer";

    // Puts the focus's layer on the stage, once a world; every run of the game has it.
    static Focus& in(engine::World& world);
    static Focus* find_in(const engine::World& world);

    void update(float dt) override;
    // Asleep until the first key; once shown it follows what moves and steps by the clock.
    double quiet_for() const override;

    // What the focus is on; null when it is not shown or nothing is live.
    engine::Object* focused() const;
    // The live objects in focus order, as of the last update.
    const std::vector<engine::Ref>& order() const { return order_; }

    // A live object and the box the focus would go round, as the focus orders them.
    struct Placed {
        engine::Object* object;
        engine::Vec2 centre, half;
    };

  private:
    // The live objects now, in reading order; whether they differ from the last ones.
    bool look();
    void move_to(engine::Object* object);
    void step(int by);
    void key_down(engine::Key key, bool one_key);
    void press();
    void let_go();
    void place_ring();

    engine::Ref ring_;
    std::array<engine::Ref, 4> corners_, edges_;
    std::vector<engine::Ref> order_;
    std::vector<Move> moves_;    // reused by look()
    std::vector<Placed> placed_; // reused by look()
    engine::Ref focused_;
    bool woken_ = false;                 // a key has been pressed: the focus shows
    std::optional<engine::Key> holding_; // the key that holds the press it made
    float resting_ = 0;                  // seconds on the same object, with one key
    bool aiming_ = false;                // presses anywhere go to the focus
};

} // namespace game
