// The shared mechanics of drag-and-drop pieces.
#include "game/interaction/piece.hpp"

#include "engine/audio_source.hpp"
#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "engine/world.hpp"

namespace game {

void Piece::start() {
    Pos = transform().position();
    sort = object().require<engine::Sprite>().order;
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
