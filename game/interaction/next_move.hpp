// The next move: what a finger can do now, as the story has made it live. The scripted child, the
// idle hint hand and keyboard focus all read it here, so none of them keeps its own copy of a
// scene's rules.
//
// A move is one live object in view and what it wants: to be pressed (a button, a target, the
// close button of an open card) or to be carried to its place (a drag-and-drop piece). The
// objects are those of the world as it is now: read the list again after the world has stepped.
#pragma once

#include "engine/world.hpp"

#include <optional>
#include <vector>

namespace game {

struct Move {
    enum class Kind {
        Press, // press and release on `object`
        Carry, // press the piece `object` and carry it onto `place`
    };
    Kind kind = Kind::Press;
    engine::Object* object = nullptr;
    engine::Object* place = nullptr; // Carry only
    // False for what a child playing the story leaves alone: the buttons that lead out of the run
    // or into side panels (rate, replay, the grown-ups' corner, the privacy policy, the quit
    // dialog's "yes", the banner) and what belongs to the grown-ups' gate and panel.
    bool for_play = true;

    friend bool operator==(const Move&, const Move&) = default;
};

// Every move a finger can make now, each live object once, in the order a child playing the
// story takes them: while a modal layer is open (an ad card, the grown-ups' gate or panel) only
// what is on it, its close button first; otherwise the quit dialog's "no", then the live pieces
// that have a place, then the live buttons, each group in the order of the stage's tree. Hidden
// objects (drawn fully transparent) and objects out of view are not listed.
std::vector<Move> live_moves(const engine::World& world);
// The same into `out`, whose room is kept: what looks every frame allocates nothing.
void live_moves(const engine::World& world, std::vector<Move>& out);

// The move the story waits for: the first of live_moves that is for play, or none.
std::optional<Move> next_move(const engine::World& world);

} // namespace game
