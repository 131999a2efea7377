// The shared mechanics of drag-and-drop pieces.
#include "game/interaction/piece.hpp"

#include "engine/audio_source.hpp"
#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "engine/world.hpp"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
std::function<bool()>& tap_choice() {
    static std::function<bool()> choice;
    return choice;
}
} // namespace

void hand_over_tap_to_place(std::function<bool()> choice) {
    tap_choice() = std::move(choice);
}

bool tap_to_place() {
    return tap_choice() && tap_choice()();
}

void Piece::start() {
    Pos = transform().position();
    sort = object().require<engine::Sprite>().order;
}

void Piece::pressed() {
    pressed_at_ = pointer_world();
}

// A press the keyboard focus made is a tap whatever the switch says: a key cannot drag.
bool Piece::carry_on_tap() {
    if (place_name().empty()) return false;
    if (!world().press_was_aimed()) {
        if (!tap_to_place()) return false;
        const engine::Vec3 moved = pointer_world() - pressed_at_;
        if (std::abs(moved.x) >= kTapSlop || std::abs(moved.y) >= kTapSlop) return false;
    }
    carry_ = Carry{transform().position(), place_name()};
    return true;
}

// The flight heads for where the place is now (the camera and the places may move meanwhile),
// rising in a low arc; on arrival the piece lies on its place and the match goes as after a drag
// step there. A place that has gone sends the piece back as a release would.
void Piece::update(float dt) {
    if (!carry_) return;
    const engine::Object* place = world().find(carry_->place);
    if (!place) {
        carry_.reset();
        let_go();
        return;
    }
    carry_->t = std::min(1.f, carry_->t + dt / kCarrySeconds);
    const float t = carry_->t;
    const float s = t * t * (3 - 2 * t);
    const engine::Vec3 to = place->transform().position();
    const engine::Vec3 d = to - carry_->from;
    const float lift = std::min(1.2f, 0.25f * std::hypot(d.x, d.y)) * 4 * s * (1 - s);
    const engine::Vec3 p = carry_->from + d * s;
    transform().set_position({p.x, p.y + lift, 0});
    if (t < 1) return;
    carry_.reset();
    test_place();
    if (live()) let_go();
}

void Piece::on_pointer_up() {
    if (carrying()) return;
    if (carry_on_tap())
        ActionUpEvent.notify();
    else
        let_go();
}

engine::Vec3 Piece::pointer_world() const {
    return world().screen_to_world(world().pointer_screen());
}

void Piece::follow_pointer() {
    const engine::Vec3 p = pointer_world() + offset;
    transform().set_position({p.x, p.y, 0});
}

void Piece::go_back() {
    world().tweens().resume(object());
    set_order(sort);
    transform().set_position(Pos);
}

void Piece::set_color(const std::string& name, engine::Color c) const {
    find(name).require<engine::Sprite>().color = c;
}

void Piece::set_order(int order) const {
    object().require<engine::Sprite>().order = order;
}

bool Piece::close_enough(engine::Vec3 p, engine::Vec3 t) {
    return p.x > t.x - kMatchTolerance && p.y > t.y - kMatchTolerance && p.x < t.x + kMatchTolerance &&
           p.y < t.y + kMatchTolerance;
}

void Piece::celebrate(engine::Vec3 at) const {
    engine::Object& star = find("star");
    star.transform().set_position(at);
    star.require<engine::ParticleSystem>().play();
    play_sound("task");
}

} // namespace game
