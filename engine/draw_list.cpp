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

// The placement rides down the tree with the walk, so a deep tree costs a constant per object.
void collect(const Object& o, const Transform::Placement& at, Vec2 shift, std::vector<DrawItem>& out) {
    if (!o.active_self()) return;
    const Transform& t = o.transform();
    for (const auto& c : o.components()) {
        if (c->removed() || !c->enabled()) continue;
        if (auto* s = dynamic_cast<const Sprite*>(c.get())) {
            if (s->color.a <= 0 || s->image.empty()) continue;
            const Vec3 pos = at.position, scale = at.scale, euler = at.euler;
            const Vec2 face = facing(euler);
            DrawItem item;
            item.kind = DrawItem::Kind::Sprite;
            item.image = &s->image;
            item.position = {pos.x + shift.x, pos.y + shift.y};
            item.rotation = euler.z;
            item.size = {s->size.x * scale.x * face.x, s->size.y * scale.y * face.y};
            item.pivot = s->pivot;
            item.tint = s->color;
            item.order = s->order;
            if (const Material* m = s->material()) item.uv_offset = m->offset;
            out.push_back(item);
        } else if (auto* txt = dynamic_cast<const Text*>(c.get())) {
            if (txt->color.a <= 0 || txt->text.empty()) continue;
            const Vec3 pos = at.position, scale = at.scale;
            DrawItem item;
            item.kind = DrawItem::Kind::Text;
            item.text = &txt->text;
            item.position = {pos.x + shift.x, pos.y + shift.y};
            item.rotation = at.euler.z;
            item.size = {txt->size * scale.x, txt->size * scale.y};
            item.tint = txt->color;
            item.order = txt->order;
            out.push_back(item);
        } else if (auto* ps = dynamic_cast<const ParticleSystem*>(c.get())) {
            for (const auto& p : ps->particles()) {
                DrawItem item;
                item.image = &ps->image;
                item.position = p.position + shift;
                item.rotation = p.spin;
                const float fade = 1 - p.age / ps->lifetime;
                item.size = {ps->size * (0.5f + fade * 0.5f), ps->size * (0.5f + fade * 0.5f)};
                item.tint = {ps->color.r, ps->color.g, ps->color.b, ps->color.a * fade};
                item.order = ps->order;
                out.push_back(item);
            }
        }
    }
    for (const Transform* child : t.children()) collect(child->object(), at.of_child(*child), shift, out);
}
} // namespace

void build_draw_list(const World& world, DrawList& out) {
    out.items.clear();
    if (const Camera* cam = world.main_camera()) {
        const Vec3 at = cam->transform().position();
        out.camera = {at.x, at.y};
        out.half_height = cam->half_height;
        out.clear = cam->background;
    }
    // The overlay is drawn in view space, so it rides with the camera, and above the stage.
    thread_local std::vector<DrawItem> overlay;
    overlay.clear();
    for (const Object* root : world.roots()) {
        const Transform::Placement at = root->transform().placement();
        if (root->overlay())
            collect(*root, at, out.camera, overlay);
        else
            collect(*root, at, {}, out.items);
    }
    const auto by_order = [](const DrawItem& a, const DrawItem& b) { return a.order < b.order; };
    std::stable_sort(out.items.begin(), out.items.end(), by_order);
    std::stable_sort(overlay.begin(), overlay.end(), by_order);
    out.items.insert(out.items.end(), overlay.begin(), overlay.end());
}

} // namespace engine
