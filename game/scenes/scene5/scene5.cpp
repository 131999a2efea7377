// The script of scene 5 and the finale.
#include "game/scenes/scene5/scene5.hpp"

#include "engine/world.hpp"
#include "game/effects/pulse_effects.hpp"
#include "game/scenes/scene5/pieces.hpp"
#include "game/shared/ads_manager.hpp"
#include "game/shared/game_manager.hpp"

namespace game {

using engine::Ease;
using engine::Loop;
using engine::Space;
using engine::TweenKind;
using engine::TweenSpec;

namespace {
// Where each piece stops when it slides in, and where the backpack waits for the toys.
constexpr float kPieceStopX = -3.62f;
constexpr float kPackStopX = 2.26f;
constexpr engine::Vec2 kWalkOff{9.83f, 0.03f};
} // namespace

// Resets the count so that the first move() brings in t1. The two sways loop and lead to nothing;
// only the two-second walk-in leads on, naming step1 as its completion.
void Scene5Script::start() {
    i = 0;
    const TweenSpec sway{.time = part_.sway_time, .loop = Loop::PingPong, .space = Space::Local};
    tween(*d1, TweenKind::Move, {.x = -0.32f}, sway);
    tween(*d2, TweenKind::Move, {.x = 0.31f}, sway);
    move_to(*chr, part_.walk_in, leading_to(2, 0, "step1"));
}

void Scene5Script::step1() {
    tween(*bg, TweenKind::Move, {.x = kPackStopX}, leading_to(1, 0, "move"));
}

// Runs after step1 and again from ToyPiece::after_match for each toy dropped. The count goes up
// before the lookup: 0 becomes 1, so t1 slides in and leads to step2; the fourth call makes it 4,
// past kToyPieces, so t4 leads to step3 instead.
void Scene5Script::move() {
    i += 1;
    const char* arrived = i <= kToyPieces ? "step2" : "step3";
    tween(current_piece(), TweenKind::Move, {.x = kPieceStopX}, leading_to(1, 0, arrived));
}

void Scene5Script::step2() {
    engine::Object& piece = current_piece();
    make_toy_draggable(piece);
    piece.add<ScaleBtnEffect>();
}

void Scene5Script::step3() {
    engine::Object& piece = current_piece();
    make_outline_draggable(piece);
    piece.add<ScaleBtnEffect>();
}

// Called from PackPiece::matched once the gift is on its outline. Only now does the backpack get
// its drag piece, so it can't be carried off before it is packed.
void Scene5Script::step4() {
    find("t4").require<engine::BoxCollider>().set_enabled(false);
    make_outline_draggable(*bg);
    bg->add<ScaleBtnEffect>();
}

// PackPiece::matched has already made the backpack a child of the character, so this one tween
// moves both.
void Scene5Script::step5() {
    move_to(*chr, kWalkOff, leading_to(2, 0, "step6"));
}

void Scene5Script::step6() {
    if (part_.interstitial_at_end) {
        ZevAdsManager::ShowAdmobInterstitial();
        ZevAdsManager::InitializeAdmobInterstitial();
    }
    play_end_of_scene();
    bring_in_end_controls();
}

// --- part A ----------------------------------------------------------------------------------

void s5::make_toy_draggable(engine::Object& piece) {
    piece.add<s5_drag>();
}
void s5::make_outline_draggable(engine::Object& piece) {
    piece.add<s5_drag2>();
}

void s5::bring_in_end_controls() {
    bounce_in_next({3.36f, -1.62f});
}

void s5::gonext() {
    hand_over();
}

// --- the finale ------------------------------------------------------------------------------

void s55::make_toy_draggable(engine::Object& piece) {
    piece.add<s55_drag>();
}
void s55::make_outline_draggable(engine::Object& piece) {
    piece.add<s55_drag2>();
}

void s55::bring_in_end_controls() {
    move_to(*rate, {-0.36f, -1.44f}, {.time = 2.1f, .ease = Ease::OutBounce});
    move_to(*home, {-1.74f, -0.33f}, {.time = 2.1f, .delay = 0.5f, .ease = Ease::OutBounce});
    // Replay lands last, at 1 + 2.1 = 3.1 seconds against 2.1 for rate and 2.6 for home, so step7
    // hangs on its tween and finds all three in place.
    TweenSpec last = leading_to(2.1f, 1, "step7");
    last.ease = Ease::OutBounce;
    move_to(*replay, {1.54f, -0.33f}, std::move(last));
}

void s55::step7() {
    rate->add<ScaleBtnEffect>();
    replay->add<ButtonEffect>();
    home->add<ButtonEffect>();
}

// The clearing comes before the layout lookup, so it has happened even when hand_over_to throws on
// an unknown layout.
void s55::leave_for(const std::string& layout) {
    GameManager::Instance().clear();
    hand_over_to(layout);
}

void s55::goh() {
    leave_for(home_scene);
}
void s55::gor() {
    leave_for(replay_scene);
}

void s55::rateus() {
    play_sound("click");
    ZevAdsManager::RateUs();
}

} // namespace game
