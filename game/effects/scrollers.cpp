#include "game/effects/scrollers.hpp"

#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "engine/world.hpp"

#include <cstdio>
#include <string>

namespace game {

namespace {
// A float as a short general number with a float's 7 significant digits: 0.25 -> "0.25",
// 0 -> "0", 1e-05 -> "1E-05".
std::string decimal(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(v));
    return buf;
}

engine::Material& shared_material(const engine::Object& o) {
    if (engine::Material* m = o.require<engine::Sprite>().material()) return *m;
    throw engine::Missing("no material on " + o.name());
}

void set_off(engine::Object& o) {
    auto& particles = o.require<engine::ParticleSystem>();
    particles.order = 50;
    particles.play();
}
} // namespace

void Done_BGScroller::start() {
    startPosition = transform().position();
}

void Done_BGScroller::update(float) {
    // A wrap length of 0 has no wrap at all (the division would give NaN): the object stays at its
    // start rather than leaving the stage with a non-finite position.
    const float p =
        tileSizeZ == 0 ? 0 : engine::repeat(static_cast<float>(world().time() * scrollSpeed), tileSizeZ);
    transform().set_position(startPosition + engine::Vec3{-p, 0, 0});
}

void bgScrollling::start() {
    savedOffset = shared_material(object()).offset;
    saved_ = true;
    set_off(find("collision"));
    set_off(find("partical1"));
}

void bgScrollling::update(float) {
    const float x = engine::repeat(static_cast<float>(world().time() * speed), 1);
    world().log("X1 :" + decimal(x));
    shared_material(object()).offset = {x, 0};
}

// Nothing to put back when start never saved the offset: writing the zero default would clobber it.
void bgScrollling::on_disable() {
    if (saved_) shared_material(object()).offset = savedOffset;
}

void ScrollScript::update(float dt) {
    transform().translate(engine::Vec3{speed.x * direction.x, speed.y * direction.y, 0} * dt);
}

} // namespace game
