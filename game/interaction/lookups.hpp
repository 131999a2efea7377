// What the drag pieces look up by name while they play. The pieces come to the stage only at run
// time, so the controller that adds them declares it with its own description, and the start-up
// check holds the scene's layout to it.
#pragma once

#include "engine/reflect.hpp"

#include <initializer_list>
#include <string>

namespace game {

// The star and the chime of a match, and the controller the pieces report to.
template <class T>
void pieces_find_common(engine::Reflect<T>& r, const char* controller, const char* placed_under) {
    r.finds("star", {"ParticleSystem"}).finds("task", {"AudioSource"}).finds(controller, {controller});
    if (placed_under) r.finds(placed_under);
}

// Outline pieces: each piece and its outline (the piece's name with "a" appended) are sprites.
template <class T>
void outline_pieces_find(engine::Reflect<T>& r, const char* controller,
                         std::initializer_list<const char*> pieces, const char* placed_under) {
    for (const char* piece : pieces) r.finds(piece, {"Sprite"}).finds(std::string(piece) + "a", {"Sprite"});
    pieces_find_common(r, controller, placed_under);
}

// Shared-target pieces: every piece goes to "sami", with the hint "i1" shown while one is held.
template <class T>
void shared_target_pieces_find(engine::Reflect<T>& r, const char* controller,
                               std::initializer_list<const char*> pieces, const char* placed_under) {
    for (const char* piece : pieces) r.finds(piece, {"Sprite"});
    r.finds("sami").finds("i1", {"Sprite"});
    pieces_find_common(r, controller, placed_under);
}

} // namespace game
