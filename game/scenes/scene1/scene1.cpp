// The script of scene 1.
#include "game/scenes/scene1/scene1.hpp"

#include "engine/button.hpp"
#include "engine/sprite.hpp"
#include "engine/world.hpp"
#include "game/effects/pulse_effects.hpp"
#include "game/scenes/scene1/pieces.hpp"
#include "game/shared/ads_manager.hpp"
#include "game/shared/game_manager.hpp"

namespace game {

using engine::Ease;
using engine::Loop;
using engine::TweenKind;
using engine::TweenSpec;

void Scene1Script::start() {
    if (part_.interstitial_at_start) {
        ZevAdsManager::ShowAdmobInterstitial();
        ZevAdsManager::InitializeAdmobInterstitial();
    }
    t1->require<engine::Button>().set_enabled(false);
    // The bill leaves this shared count at 1, so a later run that kept it would reach 2, and close
    // the list, after a single piece.
    GameManager::Instance().s1b = 0;
    move_to(*amb, {5.5f, 1.36f}, {.time = 2.5f, .loop = Loop::Repeat});
    move_to(*chr2, {6.28f, -0.69f}, {.time = 5, .delay = 2, .loop = Loop::Repeat});
    move_to(*chr, part_.walk_in, leading_to(2, 0.6f, "step1"));
}

void Scene1Script::step1() {
    t1->require<engine::Sprite>().color = {1, 1, 1, 1};
    t1->require<engine::Button>().set_enabled(true);
}

void Scene1Script::t1p() {
    play_sound("click");
    // A second tap would run this opening again and queue another step2, which would add the drag
    // pieces twice.
    t1->require<engine::Button>().set_enabled(false);
    world().tweens().stop(*t1);
    scale_to(*tm1, {1, 1}, {});
    scale_to(*tm2, {1, 1}, {});
    scale_to(*draw, {1, 1}, {.time = 0.5f});
    // The bill carries the next step: step2 comes after 0.6 + 1 = 1.6 s, when the list has been at
    // full size since 0.5 s.
    scale_to(*bill, {1, 1}, leading_to(1, 0.6f, "step2"));
}

void Scene1Script::step2() {
    if (part_.step_up_after_bill) move_to(*chr, {0.28f, -0.721f}, {.time = 0.5f, .delay = 0.6f});
    m1->require<engine::Sprite>().color = {1, 1, 1, 1};
    m2->require<engine::Sprite>().color = {1, 1, 1, 1};
    make_draggable(*m1);
    make_draggable(*m2);
    m1->add<ScaleBtnEffect>();
    m2->add<ScaleBtnEffect>();
}

void Scene1Script::step3() {
    // Scene1Piece runs step3 at a count of exactly 2. From 0 the bill brings it to 1, so its match
    // runs step5 alone.
    GameManager::Instance().s1b = 0;
    scale_to(*draw, {1, 0}, leading_to(0.5f, 0, "step4"));
    scale_to(*tm1, {0, 0}, {});
    scale_to(*tm2, {0, 0}, {});
    t1->require<engine::Sprite>().color = {1, 1, 1, 0};
}

void Scene1Script::step4() {
    // The bill turns draggable only now, with the list shut, so it cannot count as one of the two
    // pieces.
    make_draggable(*bill);
    bill->add<ScaleBtnEffect>();
}

void Scene1Script::step5() {
    move_to(*chr, part_.walk_off, leading_to(2, 0.6f, "step6"));
}

void Scene1Script::step6() {
    play_end_of_scene();
    bounce_in_next({3.9f, -2.1f});
}

void Scene1Script::gonext() {
    hand_over();
}

// Each part adds its own type, because the piece looks up its controller as exactly that class.
void s1::make_draggable(engine::Object& piece) {
    piece.add<s1_Drag>();
}
void s11::make_draggable(engine::Object& piece) {
    piece.add<s11_Drag>();
}

} // namespace game
