// The guided calculator of scene 4. At most one key is armed at a time: its button is live and its
// pulse runs, every other key is switched off and stands still. The keys to press come from the
// part's sequence, so there is no wrong answer to handle; the total is the part's fixed text.
#include "engine/button.hpp"
#include "engine/text.hpp"
#include "engine/world.hpp"
#include "game/scenes/scene4/scene4.hpp"

namespace game {

std::string Scene4Script::key_name(int code) {
    if (code == kTotalCode) return "bt";
    if (code == kPlusCode) return "bp";
    return "b" + std::to_string(code);
}

int Scene4Script::code() const {
    // Only the armed key can be pressed, so this holds in play; a layout that calls the keys by
    // other means stops here rather than reading past the sequence.
    if (j < 0 || j >= kSequenceLength) throw engine::Missing("no key after the last of the sequence");
    return score[static_cast<std::size_t>(j)];
}

void Scene4Script::arm(const std::string& key) {
    engine::Object& o = find(key);
    world().tweens().resume(o);
    o.require<engine::Button>().set_enabled(true);
}

void Scene4Script::disarm(const std::string& key) {
    engine::Object& o = find(key);
    world().tweens().pause(o);
    o.require<engine::Button>().set_enabled(false);
}

std::string& Scene4Script::display() const {
    return calp->require<engine::Text>().text;
}

void Scene4Script::release_item() {
    engine::Object& at_till = item();
    make_item_draggable(at_till);
    world().tweens().resume(at_till);
}

void Scene4Script::order() {
    const int c = code();
    if (c == kTotalCode || c == kPlusCode) {
        arm(key_name(c));
        return;
    }
    engine::Object& key = find(key_name(c));
    key.require<engine::Button>().set_enabled(true);
    world().tweens().resume(key);
}

void Scene4Script::b1p() {
    play_sound("click");
    if (display() == "0") display().clear();
    const int c = code();
    disarm(key_name(c));
    display() += std::to_string(c);
    j += 1;
    order();
}

void Scene4Script::bpp() {
    play_sound("click");
    disarm("bp");
    display() += "+";
    j += 1;
    release_item();
}

void Scene4Script::btp() {
    play_sound("click");
    disarm("bt");
    display() = part_.total;
    arm("bc");
}

void Scene4Script::bcp() {
    play_sound("click");
    disarm("bc");
    move_to(*cal, {-8.58f, 1.11f}, {.time = 1});
    scale_to(*draw, {1, 1}, leading_to(0.5f, "add"));
    scale_to(*thank, {1, 1});
    scale_to(*ttt, {1, 1});
}

void Scene4Script::calo() {
    move_to(*cal, {-8.58f, 1.11f}, {.time = 1});
    release_item();
}

} // namespace game
