/*
 * Wraps tweens, sounds and scene loading for the scene scripts. A script chains its steps by
 * passing the spec from leading_to into move_to or scale_to: the spec carries the next method's
 * name and this script's own object as the target.
 */
#include "game/scenes/scene_script.hpp"

#include "engine/particles.hpp"
#include "engine/world.hpp"

namespace game {

void SceneScript::move_to(engine::Object& o, engine::Vec2 to, engine::TweenSpec spec) const {
    tween(o, engine::TweenKind::Move, {.x = to.x, .y = to.y}, std::move(spec));
}

void SceneScript::scale_to(engine::Object& o, engine::Vec2 to, engine::TweenSpec spec) const {
    tween(o, engine::TweenKind::Scale, {.x = to.x, .y = to.y}, std::move(spec));
}

engine::TweenSpec SceneScript::leading_to(float time, float delay, const char* step) const {
    return {.time = time, .delay = delay, .on_complete = step, .target = object().ref()};
}

void SceneScript::play_end_of_scene() const {
    play_sound("ends");
    find("end").require<engine::ParticleSystem>().play();
}

void SceneScript::bounce_in_next(engine::Vec2 to) const {
    move_to(find("next"), to, {.time = 2.1f, .delay = 1, .ease = engine::Ease::OutBounce});
}

void SceneScript::hand_over_to(const std::string& layout) const {
    // An empty name takes the table's next entry. A negative index from either lookup throws
    // before the click sounds or a load begins.
    const int index = layout.empty() ? world().next_scene_index() : world().build_index_of(layout);
    if (index < 0) throw engine::Missing("no " + layout + " in the build table");
    play_sound("click");
    world().load_scene(index);
}

} // namespace game
