// The outline kind of drag-and-drop piece.
#include "game/interaction/outline_piece.hpp"

#include "engine/sprite.hpp"
#include "engine/world.hpp"

namespace game {

// The tweens are paused for the hold, so they cannot move the piece against the finger; go_back
// resumes them.
void OutlinePiece::on_pointer_down() {
    if (carrying()) return;
    pressed();
    world().tweens().pause(object());
    // The grip is piece minus pointer: a piece at x 2.0 grabbed at 1.7 gives 0.3, which
    // follow_pointer adds back, so the piece does not jump under the finger.
    offset = transform().position() - pointer_world();
    set_order(kHeldOrder);
    set_color(outline_name(), kFaint);
    ActionDownEvent.notify();
}

void OutlinePiece::on_pointer_drag() {
    if (carrying()) return;
    follow_pointer();
    test_place();
    ActionMoveEvent.notify();
}

void OutlinePiece::let_go() {
    set_color(outline_name(), kHidden);
    go_back();
    ActionUpEvent.notify();
}

void OutlinePiece::place_sprites(const std::string& first, const std::string& second) {
    engine::Object& piece = find(first);
    engine::Object& place = find(second);
    const engine::Vec3 target = place.transform().position();
    // Strict on both axes: with the place at x 2.0, the piece matches between 1.6 and 2.4, ends
    // excluded.
    if (!close_enough(piece.transform().position(), target)) return;

    // Gone at the end of this frame; the release that ends this press never reaches it.
    remove_self();
    if (setup_.star_and_chime) celebrate(target);
    piece.require<engine::Sprite>().color = kHidden;
    place.require<engine::Sprite>().color = kShown;
    if (const char* parent = placed_under(piece)) piece.transform().set_parent(&find(parent).transform());
    // The press raised the order to kHeldOrder and a match skips go_back, so the resting order is
    // set here.
    piece.require<engine::Sprite>().order = order_after_match(piece);
    matched(piece);
}

} // namespace game
