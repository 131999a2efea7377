// The script of scene 3.
#include "game/scenes/scene3/scene3.hpp"

#include "engine/world.hpp"
#include "game/effects/pulse_effects.hpp"
#include "game/scenes/scene3/pieces.hpp"
#include "game/shared/game_manager.hpp"

namespace game {

using engine::Ease;
using engine::Loop;
using engine::TweenKind;
using engine::TweenSpec;

void Scene3Script::start() {
    // Part A ends with the count at 2 and no step lowers it. Part B would go on to 3 and 4, miss
    // the test for 2 in Scene3Piece and never reach step2.
    if (part_.recount_at_start) GameManager::Instance().s3b = 0;
    move_to(*car, {11.4f, -0.85f}, {.time = 5, .loop = Loop::Repeat});
    move_to(*car2, {11.4f, -0.85f}, {.time = 6, .loop = Loop::Repeat});
    step0();
}

void Scene3Script::step0() {
    move_to(*chr, {-8.68f, part_.walk_y}, leading_to(2, 0, "step1"));
}

void Scene3Script::step1() {
    make_draggable(find("med1"));
    make_draggable(find("med2"));
    find("med1").add<ButtonEffect>();
    find("med2").add<ButtonEffect>();
}

void Scene3Script::step2() {
    move_to(*chr, {1.9f, part_.walk_y}, leading_to(2, 0.6f, ""));
    // Same timing as the walk, so view and character stop together and step3 ends the scene 2.6 s
    // after the second piece.
    move_to(*camera, {4.36f, 0}, leading_to(2, 0.6f, "step3"));
}

void Scene3Script::step3() {
    play_end_of_scene();
    bounce_in_next({8.02f, -2.1f});
}

void Scene3Script::gonext() {
    hand_over();
}

// The type must fit the script: s3_drag looks up its controller as an s3 to call step2 on it.
void s3::make_draggable(engine::Object& piece) {
    piece.add<s3_drag>();
}

void s33::make_draggable(engine::Object& piece) {
    piece.add<s33_drag>();
}

} // namespace game
