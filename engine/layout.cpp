// Loading a layout: read and check the whole file into a plan, then make the plan real in three
// passes (objects, components with their fields, awake) so that no awake runs before the scene
// it looks at is complete.
#include "engine/layout.hpp"

#include "engine/camera.hpp"
#include "engine/layout_reader.hpp"
#include "engine/sprite.hpp"
#include "engine/text.hpp"

#include <algorithm>
#include <span>

namespace engine {

namespace {

std::string lines(const std::vector<std::string>& problems) {
    std::string out;
    for (const auto& p : problems) out += (out.empty() ? "" : "\n") + p;
    return out;
}

LayoutPlan read_file(const std::string& path) {
    const auto text = read_layout_file(path);
    if (!text) throw LayoutError({path + ": cannot read the file"});
    return read_layout(*text, path);
}

// `only`: the component types made (all of them when empty); `wake`: those woken.
void instantiate(World& world, const LayoutPlan& plan, std::span<const TypeInfo* const> only = {},
                 std::span<const TypeInfo* const> wake = {}) {
    const auto among = [](std::span<const TypeInfo* const> types, const TypeInfo* t) {
        return std::find(types.begin(), types.end(), t) != types.end();
    };
    std::vector<Object*> made;
    made.reserve(plan.objects.size());
    for (const PlannedObject& p : plan.objects) {
        Transform* parent = p.parent >= 0 ? &made[static_cast<std::size_t>(p.parent)]->transform() : nullptr;
        Object& o = world.create(p.name, parent);
        o.transform().set_local_position(p.position);
        o.transform().set_local_euler(p.rotation);
        o.transform().set_local_scale(p.scale);
        // Before any component exists, so that nothing hears of it: inactive is how it was made.
        if (!p.active) o.set_active(false);
        made.push_back(&o);
    }

    std::vector<Component*> added;
    for (std::size_t i = 0; i < plan.objects.size(); ++i) {
        for (const PlannedComponent& pc : plan.objects[i].components) {
            if (!only.empty() && !among(only, pc.type)) continue;
            Component& c = made[i]->add_described(*pc.type);
            for (const PlannedField& f : pc.fields) {
                if (f.info->kind == FieldKind::Object)
                    f.info->set(c, f.object >= 0 ? Ref(made[static_cast<std::size_t>(f.object)]) : Ref{});
                else
                    f.info->set(c, f.value);
            }
            added.push_back(&c);
        }
    }

    for (Component* c : added)
        if (only.empty() || among(wake, &c->type_info())) world.wake(*c);
}

} // namespace

LayoutError::LayoutError(std::vector<std::string> problems)
    : std::runtime_error(lines(problems)), problems_(std::move(problems)) {}

void load_layout(World& world, const std::string& path) {
    instantiate(world, read_file(path));
}

void load_layout_text(World& world, std::string_view json, const std::string& name) {
    instantiate(world, read_layout(json, name));
}

void load_plan(World& world, const LayoutPlan& plan) {
    instantiate(world, plan);
}

void load_drawing(World& world, const LayoutPlan& plan) {
    const TypeInfo* drawn[] = {&description<Sprite>(), &description<Text>(), &description<Camera>()};
    // A sprite finds its material as it wakes, a label its words.
    const TypeInfo* woken[] = {&description<Sprite>(), &description<Text>()};
    instantiate(world, plan, drawn, woken);
}

void check_layout(const std::string& path) {
    read_file(path);
}

void check_layout_text(std::string_view json, const std::string& name) {
    read_layout(json, name);
}

} // namespace engine
