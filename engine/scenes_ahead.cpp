// Choosing the scenes that may come next and making their stand-ins.
#include "engine/scenes_ahead.hpp"

#include "engine/layout.hpp"

#include <algorithm>

namespace engine {

namespace {
// The layout's sounds, for the platform to decode ahead of their first play.
void prepare_sounds(World& world, const LayoutPlan& plan) {
    std::vector<std::string> sounds;
    for (const PlannedAsset& a : plan.assets)
        if (a.kind == AssetKind::Sound) sounds.push_back(a.file);
    if (!sounds.empty()) world.audio().prepare(sounds);
}
} // namespace

std::vector<int> ScenesAhead::targets() const {
    std::vector<int> out;
    const int current = world_.scene_index();
    if (current < 0 || !world_.has_scene_plans()) return out;
    const auto add = [&](int index) {
        if (index >= 0 && index != current && std::find(out.begin(), out.end(), index) == out.end())
            out.push_back(index);
    };
    std::shared_ptr<const LayoutPlan> plan;
    try {
        plan = world_.scene_plan(current);
    } catch (const LayoutError&) {
        return out;
    }
    // A scene that names where it hands over to goes there; the table's next entry otherwise.
    for (const PlannedAsset& a : plan->assets)
        if (a.kind == AssetKind::Layout) add(world_.build_index_of(a.file));
    add(world_.next_scene_index());
    return out;
}

void ScenesAhead::update() {
    if (world_.scene_loads() != loads_) {
        // This frame is the new scene's first: the work ahead waits for the next.
        loads_ = world_.scene_loads();
        scenes_.clear();
        lists_.clear();
        ++serial_;
        waiting_ = targets();
        // Its own sounds too, where they were not made ready with it (the first scene's).
        try {
            if (world_.scene_index() >= 0)
                if (const auto plan = world_.scene_plan(world_.scene_index())) prepare_sounds(world_, *plan);
        } catch (const LayoutError&) {
        }
        return;
    }
    if (waiting_.empty()) return;
    const int index = waiting_.front();
    waiting_.erase(waiting_.begin());
    std::shared_ptr<const LayoutPlan> plan;
    try {
        plan = world_.scene_plan(index);
    } catch (const LayoutError&) {
        return; // refused when it is loaded, as ever
    }
    auto scene = std::make_unique<Scene>(world_.platform());
    scene->stage.set_texts(world_.texts().spoken()); // its labels say what they will say
    load_drawing(scene->stage, *plan);
    prepare_sounds(world_, *plan);
    build_draw_list(scene->stage, scene->list);
    lists_.push_back(&scene->list);
    scenes_.push_back(std::move(scene));
    ++serial_;
}

} // namespace engine
