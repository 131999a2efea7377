#include "game/autoplay/autoplayer.hpp"

#include "engine/button.hpp"
#include "engine/camera.hpp"
#include "engine/sprite.hpp"
#include "game/interaction/piece.hpp"
#include "game/shared/settings.hpp"

#include <algorithm>
#include <array>

namespace game {

namespace {
// A child looks before acting: after a scene appears, and after every tap or drop.
constexpr double kLookAfterLoad = 0.6;
constexpr double kLookAfterAction = 0.35;
constexpr int kDragFrames = 24; // about 0.4 s from the piece to its place

// Buttons a child playing the story leaves alone: they lead out of the run or into side panels.
constexpr std::array<std::string_view, 7> kNotForPlay{"rate",  "replay",    "yes",     "no",
                                                      "close", "ad_banner", "grownups"};

bool visible(const engine::Object& o) {
    const auto* s = o.get<engine::Sprite>();
    return !s || s->color.a > 0.05f;
}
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
        busy_until_ = world_.time() + kLookAfterLoad;
        drag_.reset();
    }
    if (releasing_) {
        pointer(engine::InputEvent::Kind::PointerUp, world_.screen_to_world(world_.pointer_screen()));
        releasing_ = false;
        busy_until_ = world_.time() + kLookAfterAction + (tapped_piece_ ? kCarrySeconds : 0);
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
    // A modal card freezes the world's clock: the close button is all there is to do.
    if (engine::Object* close = world_.find("ad_close"); close && world_.modal()) {
        pointer(engine::InputEvent::Kind::PointerDown, engine::stage_point(*close, camera_));
        releasing_ = true;
        return;
    }
    if (world_.time() < busy_until_) return;
    act();
}

bool AutoPlayer::act() {
    return answer_no() || drag_a_piece() || tap_a_button();
}

// The quit dialog (Back in the menu) is answered "no": the child wants to play on.
bool AutoPlayer::answer_no() {
    engine::Object* no = world_.find("no");
    const auto* button = no ? no->get<engine::Button>() : nullptr;
    if (!button || !button->live() || !visible(*no) || !in_view(*no)) return false;
    pointer(engine::InputEvent::Kind::PointerDown, engine::stage_point(*no, camera_));
    releasing_ = true;
    return true;
}

bool AutoPlayer::drag_a_piece() {
    engine::Object* found = nullptr;
    world_.for_each_object([&](engine::Object& o) {
        if (found || !o.active() || !visible(o)) return;
        auto* piece = o.get<Piece>();
        if (piece && piece->live() && !piece->place_name().empty() && world_.find(piece->place_name()) &&
            in_view(o))
            found = &o;
    });
    if (!found) return false;
    const engine::Vec3 at = engine::stage_point(*found, camera_);
    if (Settings::Instance().choices().tap_to_place) { // the grown-ups let the child tap instead
        pointer(engine::InputEvent::Kind::PointerDown, at);
        releasing_ = tapped_piece_ = true;
        return true;
    }
    drag_ = Drag{found->ref(), found->get<Piece>()->place_name(), at, 0};
    pointer(engine::InputEvent::Kind::PointerDown, at);
    return true;
}

bool AutoPlayer::tap_a_button() {
    engine::Object* found = nullptr;
    world_.for_each_object([&](engine::Object& o) {
        if (found || !o.active() || !visible(o) || !in_view(o)) return;
        auto* button = o.get<engine::Button>();
        if (!button || !button->live() || dynamic_cast<engine::UiButton*>(button)) return;
        if (std::find(kNotForPlay.begin(), kNotForPlay.end(), o.name()) != kNotForPlay.end()) return;
        found = &o;
    });
    if (!found) return false;
    pointer(engine::InputEvent::Kind::PointerDown, engine::stage_point(*found, camera_));
    releasing_ = true;
    return true;
}

bool AutoPlayer::in_view(const engine::Object& o) const {
    const engine::Vec2 p = to_screen(engine::stage_point(o, camera_));
    const engine::Vec2 size = world_.platform().screen_size();
    return p.x > 0 && p.y > 0 && p.x < size.x && p.y < size.y;
}

void AutoPlayer::pointer(engine::InputEvent::Kind kind, engine::Vec3 at) {
    push_({kind, to_screen(at), -1});
}

engine::Vec2 AutoPlayer::to_screen(engine::Vec3 at) const {
    return camera_ ? camera_->world_to_screen(at, world_.platform().screen_size())
                   : world_.world_to_screen(at);
}

} // namespace game
