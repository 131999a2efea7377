#include "game/autoplay/autoplayer.hpp"

#include "engine/camera.hpp"
#include "game/interaction/next_move.hpp"
#include "game/interaction/piece.hpp"

#include <algorithm>

namespace game {

namespace {
// A child looks before acting: after a scene appears, and after every tap or drop.
constexpr double kLookAfterLoad = 0.6;
constexpr double kLookAfterAction = 0.35;
constexpr int kDragFrames = 24; // about 0.4 s from the piece to its place

} // namespace

void AutoPlayer::tick() {
    if (finished_) return;
    // Looked up once a look: the world finds its camera by walking the whole stage.
    camera_ = world_.main_camera();
    if (world_.scene_index() != scene_) {
        scene_ = world_.scene_index();
        if (on_scene) on_scene(scene_);
        if (scene_ != 0)
            left_menu_ = true;
        else if (left_menu_) { // home again after the finale
            finished_ = true;
            return;
        }
        busy_until_ = world_.time() + kLookAfterLoad + dawdle;
        drag_.reset();
    }
    if (releasing_) {
        push_({engine::InputEvent::Kind::PointerUp, at_, finger_}); // where its own finger is
        releasing_ = false;
        busy_until_ = world_.time() + kLookAfterAction + dawdle + (tapped_piece_ ? kCarrySeconds : 0);
        tapped_piece_ = false;
        return;
    }
    if (drag_) {
        engine::Object* piece = drag_->piece.get();
        engine::Object* place = world_.find(drag_->place);
        if (!piece || !place || !piece->get<Piece>() || ++drag_->frame > kDragFrames * 2) {
            drag_.reset(); // matched (the piece is gone) or something changed: let go
            releasing_ = true;
            return;
        }
        const float k = std::min(1.f, static_cast<float>(drag_->frame) / kDragFrames);
        pointer(engine::InputEvent::Kind::PointerMove,
                drag_->from + (engine::stage_point(*place, camera_) - drag_->from) * k);
        return;
    }
    // A modal card freezes the world's clock: its close button is pressed at once.
    if (world_.modal() || world_.time() >= busy_until_) act();
}

// The next move, as the hand and keyboard focus see it: a piece carried to its place (or tapped
// there when placing by tapping is on), or a press on a button.
void AutoPlayer::act() {
    const std::optional<Move> move = next_move(world_);
    if (!move) return;
    const engine::Vec3 at = engine::stage_point(*move->object, camera_);
    pointer(engine::InputEvent::Kind::PointerDown, at);
    if (move->kind == Move::Kind::Press) {
        releasing_ = true;
    } else if (tap_to_place()) { // the grown-ups let the child tap instead
        releasing_ = tapped_piece_ = true;
    } else {
        drag_ = Drag{move->object->ref(), move->place->name(), at, 0};
    }
}

void AutoPlayer::pointer(engine::InputEvent::Kind kind, engine::Vec3 at) {
    at_ = to_screen(at);
    push_({kind, at_, finger_});
}

engine::Vec2 AutoPlayer::to_screen(engine::Vec3 at) const {
    return camera_ ? camera_->world_to_screen(at, world_.platform().screen_size())
                   : world_.world_to_screen(at);
}

} // namespace game
