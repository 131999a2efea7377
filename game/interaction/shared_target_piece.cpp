// The shared-target kind of drag-and-drop piece.
#include "game/interaction/shared_target_piece.hpp"

#include "engine/sprite.hpp"
#include "engine/world.hpp"

namespace game {

void SharedTargetPiece::on_pointer_down() {
    if (carrying()) return;
    pressed();
    world().tweens().pause(object());
    set_order(kHeldOrder);
    set_color("i1", kShown);
    ActionDownEvent.notify();
}

void SharedTargetPiece::on_pointer_drag() {
    if (carrying()) return;
    follow_pointer();
    test_place();
    ActionMoveEvent.notify();
}

// Reached from an early release, a cancelled press, or a flight that ended without a match.
void SharedTargetPiece::let_go() {
    set_color("i1", kHidden);
    go_back();
    ActionUpEvent.notify();
}

void SharedTargetPiece::place_sprites(const std::string& first, const std::string& second) {
    engine::Object& piece = find(first);
    // Taken by value before the hooks run, so the star bursts where the match was tested even if
    // before_match moves something.
    const engine::Vec3 target = find(second).transform().position();
    if (!close_enough(piece.transform().position(), target)) return;

    before_match(piece);
    remove_self();
    after_removal(piece);
    celebrate(target);
    piece.require<engine::Sprite>().color = kShown;
    // A match does not go through let_go, so the hint has to be put out here too.
    set_color("i1", kHidden);
    after_match(piece);
}

// The parent is set first because the slide is in local space and `at` is in the holder's units.
// 1080 degrees is three whole turns.
void SharedTargetPiece::settle_into_holder(engine::Object& piece, engine::Vec2 at) const {
    piece.transform().set_parent(&find(setup_.placed_under).transform());
    tween(piece, engine::TweenKind::Move, {.x = at.x, .y = at.y},
          {.time = 0.9f, .space = engine::Space::Local});
    tween(piece, engine::TweenKind::Rotate, {.z = 1080.f}, {.time = 1});
}

void SharedTargetPiece::after_match(engine::Object& piece) {
    piece.transform().set_parent(&find(setup_.placed_under).transform());
    // Replaces the kHeldOrder given on press.
    piece.require<engine::Sprite>().order = sort;
}

} // namespace game
