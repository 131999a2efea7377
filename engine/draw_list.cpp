// Building the frame's draw list from the stage.
#include "engine/draw_list.hpp"

#include "engine/camera.hpp"
#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "engine/text.hpp"
#include "engine/world.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// A half turn about x or y shows the drawing from behind: mirrored on the other axis.
Vec2 facing(Vec3 euler) {
    return {std::cos(euler.y * kDegToRad), std::cos(euler.x * kDegToRad)};
}

struct Walk {
    const World& world;
    Vec2 shift;
    std::vector<DrawItem>& out;
    std::vector<DrawItem>& hidden;
};

// How far an object's own scale goes: where its scale tween takes it, else where it is. An axis
// scaled to nothing with no tween on it is a panel or a drawer waiting to open, as far as can be
// told to its own size: its art can be made at that size before it opens.
Vec3 scale_reach(const World& world, const Object& o) {
    if (auto tweened = world.tweens().scale_reach(o)) return *tweened;
    const Vec3 s = o.transform().local_scale();
    const auto axis = [](float v) { return v == 0 ? 1.f : std::abs(v); };
    return {axis(s.x), axis(s.y), axis(s.z)};
}

// The placement rides down the tree with the walk, so a deep tree costs a constant per object;
// so does `reach`, the parent's world scale once the scale tweens above it have arrived. Below a
// switched-off object everything is hidden.
void collect(const Walk& w, const Object& o, const Transform::Placement& at, Vec3 reach, bool hidden) {
    const World& world = w.world;
    const Vec2 shift = w.shift;
    hidden = hidden || !o.active_self();
    const Transform& t = o.transform();
    const Vec3 own = scale_reach(world, o);
    reach = {reach.x * own.x, reach.y * own.y, reach.z * own.z};
    for (const auto& c : o.components()) {
        if (c->removed() || !c->enabled()) continue;
        if (auto* s = dynamic_cast<const Sprite*>(c.get())) {
            if (s->image.empty()) continue;
            const Vec3 pos = at.position, scale = at.scale, euler = at.euler;
            const Vec2 face = facing(euler);
            DrawItem item;
            item.kind = DrawItem::Kind::Sprite;
            item.image = &s->image;
            item.position = {pos.x + shift.x, pos.y + shift.y};
            item.rotation = euler.z;
            item.size = {s->size.x * scale.x * face.x, s->size.y * scale.y * face.y};
            item.reach = {s->size.x * reach.x * face.x, s->size.y * reach.y * face.y};
            item.pivot = s->pivot;
            item.tint = s->color;
            item.order = s->order;
            if (const Material* m = s->material()) item.uv_offset = m->offset;
            (hidden || s->color.a <= 0 ? w.hidden : w.out).push_back(item);
            // The other frames of its animation, the steps of its walk: art it is about to show.
            for (const auto& other : o.components())
                if (!other->removed() && other->enabled())
                    for (const std::string& frame : other->drawings_to_come())
                        if (frame != s->image) {
                            item.image = &frame;
                            w.hidden.push_back(item);
                        }
        } else if (auto* txt = dynamic_cast<const Text*>(c.get())) {
            if (txt->text.empty()) continue;
            const Vec3 pos = at.position, scale = at.scale;
            DrawItem item;
            item.kind = DrawItem::Kind::Text;
            item.label = txt;
            item.language = txt->language.empty() ? nullptr : world.texts().find(txt->language);
            if (!item.language) item.language = &world.texts().current();
            item.position = {pos.x + shift.x, pos.y + shift.y};
            item.rotation = at.euler.z;
            item.size = {txt->size * scale.x, txt->size * scale.y};
            item.reach = {txt->size * reach.x, txt->size * reach.y};
            item.tint = txt->color;
            item.order = txt->order;
            (hidden || txt->color.a <= 0 ? w.hidden : w.out).push_back(item);
        } else if (auto* ps = dynamic_cast<const ParticleSystem*>(c.get())) {
            if (ps->image.empty()) continue;
            // Its art at full size, where it bursts: art it is about to show.
            DrawItem art;
            art.image = &ps->image;
            art.position = {at.position.x + shift.x, at.position.y + shift.y};
            art.size = art.reach = {ps->size, ps->size};
            art.tint = ps->color;
            art.order = ps->order;
            w.hidden.push_back(art);
            if (hidden) continue;
            for (const auto& p : ps->particles()) {
                DrawItem item;
                item.image = &ps->image;
                item.position = p.position + shift;
                item.rotation = p.spin;
                const float fade = 1 - p.age / ps->lifetime;
                item.size = {ps->size * (0.5f + fade * 0.5f), ps->size * (0.5f + fade * 0.5f)};
                item.reach = {ps->size, ps->size}; // a particle shrinks from its full size
                item.tint = {ps->color.r, ps->color.g, ps->color.b, ps->color.a * fade};
                item.order = ps->order;
                w.out.push_back(item);
            }
        }
    }
    for (const Transform* child : t.children())
        collect(w, child->object(), at.of_child(*child), reach, hidden);
}

// Kept from frame to frame for their capacity; thread_local rather than static, so that two
// threads drawing at once (tests, benchmarks) never share them.
thread_local std::vector<std::uint64_t> sort_keys;
thread_local std::vector<DrawItem> sorted_items, overlay_items;

// By sorting order, equal orders in the order collected. std::stable_sort takes a buffer from the
// heap on every call; this sorts keys in lists that keep their capacity from frame to frame, each
// its own (the sorted items are copied back, not swapped in, so that a list drawn once, as a
// scene to come is, takes no capacity with it).
void sort_by_order(std::vector<DrawItem>& items) {
    sort_keys.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto order = static_cast<std::uint32_t>(items[i].order) ^ 0x8000'0000u; // unsigned, same order
        sort_keys.push_back(static_cast<std::uint64_t>(order) << 32 | i);
    }
    std::sort(sort_keys.begin(), sort_keys.end());
    sorted_items.clear();
    for (const std::uint64_t k : sort_keys) sorted_items.push_back(items[k & 0xffff'ffffu]);
    items.assign(sorted_items.begin(), sorted_items.end());
}
} // namespace

void build_draw_list(const World& world, DrawList& out) {
    out.items.clear();
    out.hidden.clear();
    if (const Camera* cam = world.main_camera()) {
        const Vec3 at = cam->transform().position();
        out.camera = {at.x, at.y};
        out.half_height = cam->half_height;
        out.clear = cam->background;
    }
    const bool new_scene = out.scene_loads != world.scene_loads();
    out.scene_loads = world.scene_loads();
    // The overlay is drawn in view space, so it rides with the camera, and above the stage.
    std::vector<DrawItem>& overlay = overlay_items;
    overlay.clear();
    for (const Object* root : world.roots()) {
        const Transform::Placement at = root->transform().placement();
        if (root->overlay())
            collect({world, out.camera, overlay, out.hidden}, *root, at, {1, 1, 1}, false);
        else
            collect({world, {}, out.items, out.hidden}, *root, at, {1, 1, 1}, false);
    }
    if (new_scene) {
        // Room for twice what a scene first draws, so that what shows later (a burst of
        // particles, objects switched on) seldom grows the lists in a frame of its own.
        const std::size_t drawn = 2 * (out.items.size() + overlay.size());
        out.items.reserve(drawn);
        out.hidden.reserve(2 * out.hidden.size());
        overlay.reserve(2 * overlay.size());
        sorted_items.reserve(drawn);
        sort_keys.reserve(drawn);
    }
    sort_by_order(out.items);
    sort_by_order(overlay);
    out.items.insert(out.items.end(), overlay.begin(), overlay.end());
}

} // namespace engine
