// Piece: what every drag-and-drop piece shares. It follows the finger while held, is tested
// against its place every frame, and goes back to where it rested when let go too early. The two
// kinds (OutlinePiece, SharedTargetPiece) differ in their place and in what a match shows.
#pragma once

#include "engine/component.hpp"
#include "game/interaction/hooks.hpp"

#include <functional>
#include <optional>
#include <string>

namespace game {

// A piece matches while it lies strictly within this distance of its place on x and on y.
inline constexpr float kMatchTolerance = 0.4f;
// Placing by tapping: a press that moves less than this is a tap, and a tapped piece flies to its
// place along an arc in this many seconds.
inline constexpr float kTapSlop = 0.3f;
inline constexpr float kCarrySeconds = 0.4f;
// A held piece is drawn above everything else.
inline constexpr int kHeldOrder = 250;
inline constexpr engine::Color kHidden{1, 1, 1, 0};
inline constexpr engine::Color kFaint{1, 1, 1, 0.6f};
inline constexpr engine::Color kShown{1, 1, 1, 1};

// Placing by tapping is the grown-ups' choice, kept above the pieces: the game hands it over once
// (game/register.cpp) as a question asked at each tap, so that a change applies at once. The
// pieces and the scripted child both ask it; until it is handed over the answer is no.
void hand_over_tap_to_place(std::function<bool()> choice);
bool tap_to_place();

class Piece : public engine::Component {
  public:
    void start() override;
    void update(float dt) override;
    double quiet_for() const override { return carry_ ? 0 : kForever; } // only a flight moves it
    // A tap starts the flight to the place when placing by tapping is on; otherwise let_go.
    void on_pointer_up() override;
    // A cancelled press goes back as after any early release, and never carries the piece.
    void on_pointer_cancel() override {
        if (!carrying()) let_go();
    }
    // A piece on its way to its place by itself takes no press.
    bool takes_pointer() const override { return !carrying(); }

    Hooks ActionDownEvent;
    Hooks ActionMoveEvent;
    Hooks ActionUpEvent;

    engine::Vec3 Pos; // rest position: where the piece was when it started
    int sort = 0;     // rest sorting order

    engine::Vec3 grip_offset() const { return offset; }
    // The object this piece snaps onto; empty for a piece with no place.
    virtual std::string place_name() const = 0;

  protected:
    // The pointer's world point at depth 0.
    engine::Vec3 pointer_world() const;
    // Moves the piece under the pointer, keeping the grip offset, with z at 0.
    void follow_pointer();
    // Puts the piece back where it rested, with its tweens running and its sorting order back.
    void go_back();
    void set_color(const std::string& name, engine::Color c) const;
    void set_order(int order) const;
    // Placing by tapping, when the grown-ups have switched it on. `pressed` notes where a press
    // began; `carry_on_tap`, at the release, starts the flight to the place if the press was a
    // tap, and says so: the release's own work is then left undone, as after a drop on the place.
    void pressed();
    bool carry_on_tap();
    bool carrying() const { return carry_.has_value(); }
    // The proximity test and the match, as after each drag step.
    virtual void test_place() {}
    // The release's own work: the piece goes back to rest.
    virtual void let_go() {}

    // The four strict comparisons, in their order.
    static bool close_enough(engine::Vec3 piece, engine::Vec3 place);
    // The star bursts at the place and the chime plays.
    void celebrate(engine::Vec3 at) const;

    engine::Vec3 offset;

  private:
    struct Carry {
        engine::Vec3 from;
        std::string place;
        float t = 0;
    };
    engine::Vec3 pressed_at_;
    std::optional<Carry> carry_;
};

// Subscribing to a hook from a layout makes no sense, so the hooks are not reflected; the rest
// state is, so that dumps show it.
template <class T> void describe_piece(engine::Reflect<T>& r) {
    r.field("Pos", &T::Pos)
        .within(engine::limits::kPosition)
        .field("sort", &T::sort)
        .within(engine::limits::kOrder);
}

} // namespace game
