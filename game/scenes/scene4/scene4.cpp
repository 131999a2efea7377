// The story of scene 4: the walk-in, the belt and its items, the walkers, the payment and the end.
#include "game/scenes/scene4/scene4.hpp"

#include "engine/animator.hpp"
#include "engine/button.hpp"
#include "engine/sprite.hpp"
#include "engine/text.hpp"
#include "engine/world.hpp"
#include "game/effects/pulse_effects.hpp"
#include "game/scenes/scene4/pieces.hpp"
#include "game/shared/ads_manager.hpp"

namespace game {

using engine::Ease;
using engine::Loop;
using engine::TweenKind;
using engine::TweenSpec;

namespace {
// Must stay odd, since step88 turns the walkers by the parity of its calls: with 5, calls 1 to 5
// end on -1 and calls 6 to 10 on 1; with 4, each round would end on 1.
constexpr int kWalkers = 5;
const char* const kKeys[] = {"b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", "b9", "bp", "bc", "bt"};
const char* const kItems[] = {"t1", "t2", "t3"};
constexpr int kLastItem = 3;
} // namespace

engine::Object& Scene4Script::item() const {
    // Names an item only while i is 1 to 3: step0 sets 0, and after the third item it is 4.
    return find("t" + std::to_string(i));
}

void Scene4Script::start() {
    invoke("step0", 0.1f);
}

void Scene4Script::step0() {
    i = 0;
    j = 0;
    // Keys and items stand still until their turn: arm or order restarts a key, release_item the
    // item at the till.
    for (const char* key : kKeys) world().tweens().pause(find(key));
    for (const char* name : kItems) world().tweens().pause(find(name));
    for (const char* key : kKeys) find(key).require<engine::Button>().set_enabled(false);
    score = part_.keys;
    move_to(*chr, part_.walk_in, leading_to(2, "step1"));
    for (int k = 1; k <= kWalkers; ++k) {
        TweenSpec walk = leading_to(3, "step88");
        walk.loop = Loop::PingPong;
        walk.space = engine::Space::Local;
        tween(find("f" + std::to_string(k)), TweenKind::Move, {.x = -0.53f}, std::move(walk));
    }
}

void Scene4Script::step88() {
    count += 1;
    // Five calls end each half-cycle, so all five walkers face the same way after the last one.
    const float facing = count % 2 == 1 ? -1.f : 1.f;
    for (int k = 1; k <= kWalkers; ++k)
        find("f" + std::to_string(k)).transform().set_local_scale({facing, 1, 0});
}

void Scene4Script::step1() {
    belt->require<engine::SpriteAnimator>().play();
    movei();
}

void Scene4Script::movei() {
    i += 1;
    // The third bagged item brings i to 4. No item is left to move, so cali runs at once; order
    // then finds j at 9, reads the total code 7 and arms "bt".
    if (i == kLastItem + 1) {
        cali();
        return;
    }
    belt->require<engine::SpriteAnimator>().play();
    move_to(item(), {-1.21f, -1.21f}, leading_to(2, "cali"));
}

void Scene4Script::cali() {
    belt->require<engine::SpriteAnimator>().stop();
    // After the first item the calculator is already there: the tween only waits its second.
    move_to(*cal, {-3.58f, -0.8f}, leading_to(1, "order"));
}

void Scene4Script::add() {
    m1->require<engine::Sprite>().color = kShown;
    // Only "m1" becomes a drag piece here; placing it gives "m2" its own, which fixes the order of
    // payment.
    make_payment_draggable(*m1);
    m1->add<ScaleBtnEffect>();
}

void Scene4Script::step2() {
    scale_to(*draw, {1, 0}, {.time = 0.5f});
    scale_to(*thank, {0, 0});
    scale_to(*ttt, {0, 0});
    // The wait equals the drawer's 0.5 s, so step3 hides "m2a" when the drawer has closed.
    invoke("step3", 0.5f);
}

void Scene4Script::step3() {
    find("m2a").require<engine::Sprite>().color = kHidden;
    move_to(*chr, {7.08f, 0.77f}, leading_to(2, "step4"));
}

void Scene4Script::step4() {
    if (part_.video_ad_at_end) ZevAdsManager::ShowVideoAd();
    play_end_of_scene();
    bounce_in_next(part_.next_at);
}

void Scene4Script::gonext() {
    hand_over();
}

// After bagging, s4_drag looks up its controller as an s4 to call movei, so each part adds its own
// types.
void s4::make_item_draggable(engine::Object& item) {
    item.add<s4_drag>();
}
void s4::make_payment_draggable(engine::Object& piece) {
    piece.add<s4_drag2>();
}
void s44::make_item_draggable(engine::Object& item) {
    item.add<s44_drag>();
}
void s44::make_payment_draggable(engine::Object& piece) {
    piece.add<s44_drag2>();
}

} // namespace game
