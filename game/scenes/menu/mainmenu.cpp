// The main menu's script. A step that finds an object missing stops where it is; the menu goes on.
#include "game/scenes/menu/mainmenu.hpp"

#include "engine/button.hpp"
#include "engine/sprite.hpp"
#include "engine/world.hpp"
#include "game/effects/pulse_effects.hpp"
#include "game/shared/ads_manager.hpp"
#include "game/shared/grownups.hpp"

namespace game {

using engine::Ease;
using engine::Loop;
using engine::TweenKind;
using engine::TweenSpec;

namespace {
// The quit dialog rests out of view to the right and slides to the centre when opened.
constexpr float kDialogHiddenX = 10;

// The two helpers exist because play and rate carry a Button, switched by a call, while
// PrivacyPolicies carries a UiButton, switched by a field.
void set_sprite_button(engine::Object& o, bool enabled) {
    o.require<engine::Button>().set_enabled(enabled);
}
void set_ui_button(engine::Object& o, bool interactable) {
    o.require<engine::UiButton>().interactable = interactable;
}
} // namespace

void mainmenu::describe(engine::Reflect<mainmenu>& r) {
    r.field("title", &mainmenu::title)
        .field("play", &mainmenu::play)
        .field("rate", &mainmenu::rate)
        .field("chr", &mainmenu::chr)
        .field("Policy", &mainmenu::Policy)
        .field("CloseBtns", &mainmenu::CloseBtns)
        .field("FillingBar", &mainmenu::FillingBar)
        .field("LoadingBg", &mainmenu::LoadingBg);
    // Objects the script looks up by name, with the component it needs on each.
    r.finds("click", {"AudioSource"})
        .finds("play", {"Button"})
        .finds("rate", {"Button"})
        .finds("PrivacyPolicies", {"UiButton"})
        .finds("d");
    // Timers and tween completions name their step as a string, so these names must match the ones
    // passed to invoke and on_complete.
    r.method("step1", &mainmenu::step1)
        .method("step2", &mainmenu::step2)
        .method("step3", &mainmenu::step3)
        .method("gonext", &mainmenu::gonext)
        .method("rateus", &mainmenu::rateus)
        .method("PrivacyPolicy", &mainmenu::PrivacyPolicy)
        .method("CloseBtn", &mainmenu::CloseBtn)
        .method("yes", &mainmenu::yes)
        .method("no", &mainmenu::no)
        .method("grownups", &mainmenu::grownups);
}

// Back is armed from the start, while the intro still runs. With step1 after 1 s, the title's 1 s
// move and the rate button's 0.3 s delay plus 1 s move, step3 comes at about 3.3 s.
void mainmenu::start() {
    world().platform().set_fullscreen(false);
    check = true;
    tween(*chr, TweenKind::Move, {.x = -3.72f, .y = -1.27f},
          {.time = 1.5f, .delay = 2, .loop = Loop::PingPong});
    invoke("step1", 1);
}

void mainmenu::step1() {
    // The tween runs on the title, but step2 belongs to this object, so the completion is aimed
    // here.
    tween(*title, TweenKind::Move, {.x = 0.88f, .y = -1.27f},
          {.time = 1, .ease = Ease::OutBounce, .on_complete = "step2", .target = object().ref()});
}

void mainmenu::step2() {
    tween(*play, TweenKind::Move, {.x = 4.17f, .y = -0.79f}, {.time = 1, .ease = Ease::OutBounce});
    // Only this tween leads on to step3: it ends 0.3 s after the play button's, so both buttons
    // have arrived by then.
    tween(*rate, TweenKind::Move, {.x = 3.41f, .y = -1.74f},
          {.time = 1,
           .delay = 0.3f,
           .ease = Ease::OutElastic,
           .on_complete = "step3",
           .target = object().ref()});
}

void mainmenu::step3() {
    tween(*rate, TweenKind::Rotate, {.z = 1080.f},
          {.time = 5, .delay = 0.1f, .ease = Ease::OutElastic, .loop = Loop::Repeat});
    play->add<ScaleBtnEffect>();
}

// Only sets the state; update does the loading. Clearing `check` keeps Back and the grown-ups'
// corner out while the bar runs, and the disabled buttons cannot start anything else.
void mainmenu::gonext() {
    play_sound("click");
    set_sprite_button(find("play"), false);
    set_ui_button(find("PrivacyPolicies"), false);
    set_sprite_button(find("rate"), false);
    check = false;
    isOk = true;
}

void mainmenu::update(float dt) {
    world().platform().set_orientation(engine::Orientation::LandscapeLeft);
    if (check && world().back_released()) open_quit_dialog();
    if (!isOk) return;
    LoadingBg->set_active(true);
    auto& bar = FillingBar->require<engine::Sprite>();
    // Each frame either widens the bar or loads, so the load comes on the frame after the bar
    // reaches full. From an empty bar that takes 9.6 / 1.5 = 6.4 s.
    if (bar.size.x < kFullBar)
        bar.size.x += dt * kBarSpeed;
    else
        world().load_scene(world().next_scene_index());
}

// Clearing `check` first means a second Back neither reopens the dialog nor asks for another ad;
// `no` arms it again.
void mainmenu::open_quit_dialog() {
    check = false;
    ZevAdsManager::ShowVideoAd();
    set_sprite_button(*rate, false);
    set_sprite_button(*play, false);
    tween(find("d"), TweenKind::Move, {.x = 0.f, .y = 0.f}, {.time = 1.5f, .ease = Ease::OutElastic});
    set_ui_button(find("PrivacyPolicies"), false);
}

// Undoes open_quit_dialog step by step: whatever is switched off there must be switched back on
// here.
void mainmenu::no() {
    check = true;
    set_sprite_button(*rate, true);
    set_sprite_button(*play, true);
    play_sound("click");
    tween(find("d"), TweenKind::Move, {.x = kDialogHiddenX, .y = 0.f},
          {.time = 1.5f, .ease = Ease::OutElastic});
    set_ui_button(find("PrivacyPolicies"), true);
}

void mainmenu::yes() {
    play_sound("click");
    world().quit();
}

void mainmenu::rateus() {
    play_sound("click");
    ZevAdsManager::RateUs();
}

void mainmenu::grownups() {
    if (!check) return; // the quit dialog, the privacy panel or the loading bar is up
    play_sound("click");
    engine::World& w = world();
    // The callback holds the world rather than this component, so opening the panel does not
    // depend on the menu script.
    GrownUpsGate::ask(w, [&w] { GrownUpsPanel::open(w); });
}

// Shares `check` with the quit dialog, so the two are never opened over each other: Back is
// disarmed here, and the dialog switches off the policy button.
void mainmenu::PrivacyPolicy() {
    Policy->set_active(true);
    CloseBtns->set_active(true);
    check = false;
    set_sprite_button(find("play"), false);
    set_sprite_button(find("rate"), false);
    set_ui_button(find("PrivacyPolicies"), false);
}

// The counterpart of PrivacyPolicy; Back works again only once the panel is closed.
void mainmenu::CloseBtn() {
    Policy->set_active(false);
    CloseBtns->set_active(false);
    set_sprite_button(find("play"), true);
    set_sprite_button(find("rate"), true);
    set_ui_button(find("PrivacyPolicies"), true);
    check = true;
}

} // namespace game
