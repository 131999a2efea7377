// The script of scene 2.
#include "game/scenes/scene2/scene2.hpp"

#include "engine/world.hpp"
#include "game/effects/pulse_effects.hpp"
#include "game/scenes/scene2/pieces.hpp"
#include "game/shared/game_manager.hpp"

namespace game {

using engine::Ease;
using engine::Loop;
using engine::TweenKind;
using engine::TweenSpec;

// Every walk of the character takes 2 s after a 0.6 s pause, on this part's line.
void Scene2Script::walk_to(float x, const char* step) {
    move_to(*chr, {x, part_.walk_y}, leading_to(2, 0.6f, step));
}

void Scene2Script::start() {
    move_to(*car, {11.4f, -0.85f}, {.time = 5, .loop = Loop::Repeat});
    // The tweens of "d" start the chain of steps: step00 at 1 s, step0 at 3.2 s, step1 at 5.8 s.
    // The cars loop apart from it.
    move_to(*d, {-5, 0}, leading_to(1, 0, "step00"));
    move_to(*car2, {11.4f, -0.85f}, {.time = 6, .loop = Loop::Repeat});
}

void Scene2Script::step00() {
    move_to(*d, {55, 0}, leading_to(1, 1.2f, "step0"));
}

void Scene2Script::step0() {
    walk_to(-8.68f, "step1");
}

void Scene2Script::step1() {
    // Only these two can be dragged before step3, so a count of 2 in Scene2Piece means both are
    // in.
    make_draggable(find("med1"));
    make_draggable(find("med2"));
    find("med1").add<ButtonEffect>();
    find("med2").add<ButtonEffect>();
}

void Scene2Script::step2() {
    walk_to(-0.84f, "");
    // The camera has the walk's 2 s and 0.6 s pause, so both move together and step3 frees "med3"
    // once they arrive.
    move_to(*camera, {3.03f, 0}, leading_to(2, 0.6f, "step3"));
}

void Scene2Script::step3() {
    make_draggable(find("med3"));
    find("med3").add<ButtonEffect>();
}

void Scene2Script::step4() {
    // The third piece left the shared count at 3; the next part needs it at 0 to reach step2 and
    // step4 at 2 and 3.
    GameManager::Instance().s2b = 0;
    walk_to(12.84f, "step5");
}

void Scene2Script::step5() {
    play_end_of_scene();
    bounce_in_next({part_.next_x, -2.1f});
}

void Scene2Script::gonext() {
    hand_over();
}

void s2::make_draggable(engine::Object& piece) {
    piece.add<s2_drag>();
}

void s22::make_draggable(engine::Object& piece) {
    piece.add<s22_drag>();
}

} // namespace game
