// HintHand: help for a child who is stuck. When something is live and nothing has been done with
// it for a while, a hand shows the next move (game/interaction/next_move.hpp) without making it:
// for a piece it presses the piece, glides most of the way towards its place with a faint copy of
// the piece's picture under its finger, lifts and fades; for
// a button or a target it taps it twice. Shown again for the same move it waits twice as long
// (8, 16, then 32 s); a new move starts again from 8. The first touch anywhere puts it away.
//
// The hand lives on a layer of its own, kept across scene loads and drawn over the stage: it never
// moves, tweens, calls or changes a scene object, so a scene plays the same with it or without it,
// and its only trace is one `hint` line each time it appears. The grown-ups' switch "Show a hand
// when stuck" turns it off.
#pragma once

#include "engine/component.hpp"
#include "engine/reflect.hpp"
#include "game/interaction/next_move.hpp"

#include <cstdint>
#include <optional>

namespace game {

class HintHand : public engine::Component {
  public:
    static constexpr std::string_view type_name = "HintHand";
    static constexpr const char* kLayerName = "hint_layer";
    // Seconds of nothing done before the hand first shows a move, and the longest wait.
    static constexpr float kFirstWait = 8;
    static constexpr float kLongestWait = 32;

    // Puts the hand's layer on the stage, once a world; every run of the game has it.
    static HintHand& add_to(engine::World& world);
    static HintHand* find_in(const engine::World& world);

    void awake() override;
    void update(float dt) override;
    // Waiting, until the hand is due; the hand showing moves every frame.
    double quiet_for() const override;

    // How long the hand waits before it next shows the move it is watching.
    float wait() const;
    // How long one showing lasts.
    static float showing_seconds(Move::Kind kind);
    bool showing() const { return showing_; }

  private:
    struct Watched {
        Move::Kind kind;
        engine::Ref object, place;
        bool same(const Move& m) const {
            return kind == m.kind && object.get() == m.object && place.get() == m.place;
        }
    };
    void hide();
    void draw(const Move& move);
    void show_ghost(const engine::Object& piece, engine::Vec3 moved, float alpha);

    std::optional<Watched> watched_;
    int shown_ = 0;         // times shown for the watched move
    float idle_ = 0;        // seconds with the watched move live and untouched
    float t_ = 0;           // seconds into the showing
    float look_in_ = 0;     // seconds until the stage is looked over again for the move
    bool looked_ = false;   // the last update looked: what it knows of the move is current
    bool has_move_ = false; // and it found one
    bool showing_ = false;
    std::uint64_t landings_ = 0; // the fingers landed so far, as the pointer router counts them
    engine::Ref hand_, ring_, ghost_;
};

} // namespace game
