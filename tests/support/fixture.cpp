/*
 * Drives a game world the way a player would: input is queued on the headless platform in screen
 * coordinates, and step() moves the clock and runs one frame, which delivers it. Helpers that take
 * world points or object names convert them through the world's current camera first. Scenes are
 * looked up by layout name in the build table, and the same table feeds the world, so indices
 * agree on both sides. What happened is read back from the world's trace, which records from
 * construction on.
 */
#include "tests/support/fixture.hpp"

#include "engine/build_table.hpp"
#include "engine/layout.hpp"
#include "game/interaction/piece.hpp"
#include "game/register.hpp"
#include "game/run.hpp"
#include "game/shared/settings.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace testing_support {

using engine::InputEvent;

Fixture::Fixture() {
    game::register_types();
    game::start_new_run();
    // The settings are a single shared instance, so without this one test's changes would carry
    // over into the next.
    game::Settings::Instance().forget(); // the defaults, saved nowhere
    world.trace().record(true);
    use_scenes(std::string(STORYGAME_ASSETS) + "/scenes");
    // Static, so the language files are read once for the whole test process and not for each
    // fixture.
    static const engine::Texts texts = engine::read_languages(std::string(STORYGAME_ASSETS) + "/lang");
    world.set_texts(texts);
}

void Fixture::use_scenes(const std::string& dir) {
    table_ = engine::BuildTable::load(dir + "/build.json");
    world.set_scene_source(engine::scene_source(table_, dir));
}

int Fixture::index_of(const std::string& layout) const {
    const auto& names = scenes();
    const auto it = std::find(names.begin(), names.end(), layout);
    if (it == names.end()) {
        ADD_FAILURE() << "no layout " << layout << " in the build table";
        // ADD_FAILURE only records the failure; the throw is what stops the test from going on
        // with a bad index.
        throw engine::Missing("no layout " + layout + " in the build table");
    }
    return static_cast<int>(it - names.begin());
}

void Fixture::load_scene(const std::string& layout) {
    world.load_scene_now(index_of(layout));
}

std::string Fixture::after(const std::string& layout) const {
    // The modulo wraps the last entry to the first: with 3 layouts, index 2 gives 3 % 3 = 0.
    return scenes()[static_cast<std::size_t>(index_of(layout) + 1) % scenes().size()];
}

std::string Fixture::scene() const {
    const int index = world.scene_index();
    return index >= 0 && index < static_cast<int>(scenes().size()) ? scenes()[static_cast<std::size_t>(index)]
                                                                   : "";
}

void Fixture::load_layout(const std::string& json) {
    engine::load_layout_text(world, json, "fixture");
}

void Fixture::step() {
    platform.advance(kStep);
    loop.frame(kStep);
}

void Fixture::run_for(double seconds) {
    // Rounding to whole frames keeps float error in kStep from dropping one: 0.5 seconds is 30
    // frames.
    const long frames = std::lround(seconds / kStep);
    for (long i = 0; i < frames; ++i) step();
}

bool Fixture::run_until(const std::function<bool()>& pred, double max_seconds) {
    const long frames = std::lround(max_seconds / kStep);
    for (long i = 0; i < frames; ++i) {
        if (pred()) return true;
        step();
    }
    // The predicate is checked before each step, so one that already holds costs no frame; this
    // last check covers the final step.
    return pred();
}

void Fixture::push(InputEvent::Kind kind, engine::Vec3 p) {
    platform.push({kind, world.world_to_screen(p), -1});
}

void Fixture::press_at(engine::Vec3 p) {
    push(InputEvent::Kind::PointerDown, p);
    step();
}

void Fixture::press(const std::string& name) {
    press_at(stage_pos(name));
}

void Fixture::move_to(engine::Vec3 p) {
    push(InputEvent::Kind::PointerMove, p);
    step();
}

void Fixture::drag_to(engine::Vec3 to, double seconds) {
    const engine::Vec3 from = world.screen_to_world(world.pointer_screen());
    // At least one move is made, even for 0 seconds, so the pointer still arrives. Over 0.5
    // seconds there are 30 moves, and the 15th is halfway.
    const long frames = std::max(1L, std::lround(seconds / kStep));
    for (long i = 1; i <= frames; ++i) move_to(from + (to - from) * (static_cast<float>(i) / frames));
}

void Fixture::drag_to(const std::string& name, double seconds) {
    drag_to(stage_pos(name), seconds);
}

void Fixture::release() {
    // The pointer goes up where it last was; its screen position is turned into a world point only
    // because push() takes one.
    push(InputEvent::Kind::PointerUp, world.screen_to_world(world.pointer_screen()));
    step();
}

void Fixture::tap(const std::string& name) {
    press(name);
    release();
}

void Fixture::touch(InputEvent::Kind kind, engine::Vec3 p, int finger) {
    platform.push({kind, world.world_to_screen(p), finger});
}

void Fixture::back_key() {
    platform.push({InputEvent::Kind::BackDown, {}, -1});
    step();
    platform.push({InputEvent::Kind::BackUp, {}, -1});
    step();
}

engine::Object& Fixture::obj(const std::string& name) {
    engine::Object* o = world.find(name);
    if (!o) {
        ADD_FAILURE() << "no object named " << name;
        throw engine::Missing("no object named " + name);
    }
    return *o;
}

bool Fixture::draggable(const std::string& name) {
    return obj(name).get<game::Piece>() != nullptr;
}

long Fixture::traced(const std::string& text) const {
    const auto& lines = world.trace().lines();
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

long Fixture::loads(const std::string& layout) const {
    // The closing brace ends the number, so that index 1 does not also count loads of index 12.
    return traced("\"ev\":\"load\",\"index\":" + std::to_string(index_of(layout)) + "}");
}

std::vector<std::string> Fixture::links() const {
    std::vector<std::string> out;
    for (const std::string& l : world.trace().lines()) {
        const auto j = nlohmann::json::parse(l);
        if (j.value("ev", "") == "url") out.push_back(j.value("url", ""));
    }
    return out;
}

} // namespace testing_support
