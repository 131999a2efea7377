// The keyboard and one-key focus, and the ring that shows it.
#include "game/shared/focus.hpp"

#include "engine/camera.hpp"
#include "engine/collider.hpp"
#include "engine/pointer_router.hpp"
#include "engine/sprite.hpp"
#include "engine/world.hpp"
#include "game/interaction/next_move.hpp"
#include "game/services/ad_stage.hpp"
#include "game/shared/grownups.hpp"
#include "game/shared/settings.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

namespace game {

namespace {
using engine::Key;

constexpr int kRingOrder = 5000; // over every other layer: the focus may be on an ad card's cross
// The ring, in world units: its gap from the object's box, the width of its band and the size of
// its rounded corners (the art of focus_corner.svg and focus_edge.svg).
constexpr float kGap = 0.06f, kBand = 0.15f, kCorner = 0.45f;
constexpr const char* kCorners[] = {"focus_corner1", "focus_corner2", "focus_corner3", "focus_corner4"};
constexpr const char* kEdges[] = {"focus_edge1", "focus_edge2", "focus_edge3", "focus_edge4"};

// What the focus goes round: the object's drawing as it is drawn now, or its collider.
struct Box {
    engine::Vec2 centre, half;
};

Box box_of(const engine::World& world, const engine::Object& o) {
    const engine::Vec3 at = world.stage_point(o);
    const engine::Vec3 s = o.transform().lossy_scale();
    if (const auto* sprite = o.get<engine::Sprite>()) {
        const engine::Vec2 size{std::abs(sprite->size.x * s.x), std::abs(sprite->size.y * s.y)};
        return {{at.x + (0.5f - sprite->pivot.x) * size.x, at.y + (0.5f - sprite->pivot.y) * size.y},
                {size.x / 2, size.y / 2}};
    }
    if (const auto* box = o.get<engine::BoxCollider>())
        return {{at.x + box->offset.x * s.x, at.y + box->offset.y * s.y},
                {std::abs(box->size.x * s.x) / 2, std::abs(box->size.y * s.y) / 2}};
    return {{at.x, at.y}, {0, 0}};
}

// Reading order: rows from the top, each left to right. Two objects share a row when their
// middles are nearer in height than half the lower of them. Sorted in place, keeping the order
// of equals (a handful of objects: no sort that needs a buffer).
template <class Before> void stable_sort_in_place(std::span<Focus::Placed> items, Before before) {
    for (std::size_t i = 1; i < items.size(); ++i)
        for (std::size_t j = i; j > 0 && before(items[j], items[j - 1]); --j)
            std::swap(items[j], items[j - 1]);
}

void reading_order(std::vector<Focus::Placed>& items) {
    using Placed = Focus::Placed;
    stable_sort_in_place(items, [](const Placed& a, const Placed& b) { return a.centre.y > b.centre.y; });
    for (std::size_t row = 0; row < items.size();) {
        const Placed& first = items[row];
        std::size_t end = row + 1;
        while (end < items.size() &&
               first.centre.y - items[end].centre.y < std::min(first.half.y, items[end].half.y))
            ++end;
        stable_sort_in_place(std::span(items).subspan(row, end - row),
                             [](const Placed& a, const Placed& b) { return a.centre.x < b.centre.x; });
        row = end;
    }
}

bool moves_on(Key k) {
    return k == Key::Tab || k == Key::Right || k == Key::Down || k == Key::PadRight || k == Key::PadDown;
}
bool moves_back(Key k) {
    return k == Key::BackTab || k == Key::Left || k == Key::Up || k == Key::PadLeft || k == Key::PadUp;
}
bool presses(Key k) {
    return k == Key::Enter || k == Key::Space || k == Key::PadA;
}

engine::Object& ring_part(engine::World& w, engine::Object& ring, const char* name, const char* image) {
    engine::Object& o = w.create(name, &ring.transform());
    auto& s = o.add<engine::Sprite>();
    s.image = image;
    s.order = kRingOrder;
    return o;
}

engine::Object* layer_of(const engine::World& world) {
    for (engine::Object* root : world.roots())
        if (root->name() == Focus::kLayerName && !root->destroying()) return root;
    return nullptr;
}
} // namespace

Focus& Focus::in(engine::World& world) {
    if (Focus* f = find_in(world)) return *f;
    engine::Object& layer = world.create(kLayerName);
    world.keep_across_loads(layer);
    world.set_overlay(layer);
    world.set_above_modal(layer);
    Focus& focus = layer.add<Focus>();
    engine::Object& ring = world.create("focus_ring", &layer.transform());
    focus.ring_ = ring.ref();
    for (std::size_t i = 0; i < 4; ++i) {
        focus.corners_[i] = ring_part(world, ring, kCorners[i], "focus_corner.svg").ref();
        focus.edges_[i] = ring_part(world, ring, kEdges[i], "focus_edge.svg").ref();
    }
    ring.set_active(false);
    return focus;
}

Focus* Focus::find_in(const engine::World& world) {
    engine::Object* layer = layer_of(world);
    return layer ? layer->get<Focus>() : nullptr;
}

engine::Object* Focus::focused() const {
    return woken_ ? focused_.get() : nullptr;
}

double Focus::quiet_for() const {
    return woken_ || Settings::Instance().choices().one_key ? 0 : kForever;
}

// Until the first key (or the one-key switch) the focus costs nothing and shows nothing.
void Focus::update(float dt) {
    const bool one_key = Settings::Instance().choices().one_key;
    const std::vector<engine::InputEvent>& keys = world().keys();
    if (!woken_ && !one_key && keys.empty()) return;
    // The key that wakes the focus only shows it.
    const bool waking = !woken_ && !one_key;
    woken_ = true;
    // A press held (by a key, a click or a finger) keeps the focus where it is. One the world let
    // go of meanwhile (the game put away cancels every press) no longer waits for its key.
    const bool held = world().pointer_held();
    if (!held) holding_.reset();
    if ((look() || !focused_.get()) && !held) {
        const std::optional<Move> next = next_move(world());
        const bool listed =
            next && std::find(order_.begin(), order_.end(), next->object->ref()) != order_.end();
        move_to(listed ? next->object : order_.empty() ? nullptr : order_.front().get());
    }
    if (one_key) {
        resting_ = held ? 0 : resting_ + dt;
        if (resting_ >= Settings::Instance().choices().step_seconds) step(1);
    }
    for (const engine::InputEvent& e : waking ? std::span<const engine::InputEvent>{} : std::span{keys}) {
        if (e.kind == engine::InputEvent::Kind::KeyDown)
            key_down(e.key, one_key);
        else if (holding_ == e.key)
            let_go();
    }
    // Played with one key, a click or a tap anywhere presses what the focus is on; but the
    // grown-ups' gate and panel take the pointer as they always do, so that the gate is no easier
    // to pass by chance and a grown-up can set the switches directly.
    const engine::Object* modal = world().modal();
    const bool aim = one_key && !(modal && (modal->get<GrownUpsGate>() || modal->get<GrownUpsPanel>()));
    if (aim || aiming_) {
        world().aim_presses(aim ? focused_.get() : nullptr);
        aiming_ = aim;
    }
    place_ring();
}

bool Focus::look() {
    live_moves(world(), moves_);
    placed_.clear();
    for (const Move& m : moves_)
        if (m.object->name() != AdStage::kBannerName) { // an ad is no part of play
            const Box b = box_of(world(), *m.object);
            placed_.push_back({m.object, b.centre, b.half});
        }
    reading_order(placed_);
    const auto same_set = [&] {
        if (placed_.size() != order_.size()) return false;
        for (const Placed& p : placed_)
            if (std::find(order_.begin(), order_.end(), p.object->ref()) == order_.end()) return false;
        return true;
    };
    const bool changed = !same_set();
    order_.clear();
    for (const Placed& p : placed_) order_.push_back(p.object->ref());
    if (engine::Object* f = focused_.get();
        f && std::find(order_.begin(), order_.end(), f->ref()) == order_.end())
        focused_ = {};
    return changed;
}

void Focus::move_to(engine::Object* object) {
    resting_ = 0;
    if (focused_.get() == object) return;
    focused_ = object ? object->ref() : engine::Ref{};
    if (object) world().trace().event("focus").str("object", object->name());
}

void Focus::step(int by) {
    if (order_.empty()) return;
    const auto at = std::find(order_.begin(), order_.end(), focused_);
    if (at == order_.end()) {
        move_to(order_.front().get());
        return;
    }
    const long n = static_cast<long>(order_.size());
    const long i = ((at - order_.begin()) + by + n) % n;
    move_to(order_[static_cast<std::size_t>(i)].get());
}

void Focus::key_down(Key key, bool one_key) {
    if (holding_) return; // one press at a time; a moving key's repeats wait for the release
    if (one_key || presses(key)) {
        if (focused_.get()) press();
        holding_ = key;
        return;
    }
    if (moves_on(key))
        step(1);
    else if (moves_back(key))
        step(-1);
}

void Focus::press() {
    world().press_aimed(*focused_, engine::kKeyFinger);
}

void Focus::let_go() {
    holding_.reset();
    world().release_aimed(engine::kKeyFinger);
    resting_ = 0;
}

// The ring in view space, round the focused object's box: four rounded corners and four bands
// stretched between them, the band keeping its width whatever the size of the box.
void Focus::place_ring() {
    engine::Object* f = focused_.get();
    ring_->set_active(f != nullptr);
    if (!f) return;
    const Box b = box_of(world(), *f);
    const engine::Camera* cam = world().main_camera();
    const engine::Vec3 camera = cam ? cam->transform().position() : engine::Vec3{};
    engine::Vec2 c{b.centre.x - camera.x, b.centre.y - camera.y};
    float ox = std::max(kCorner, b.half.x + kGap + kBand), oy = std::max(kCorner, b.half.y + kGap + kBand);
    // Kept within the view: an object at its edge has its ring drawn just inside it.
    const engine::Vec2 view = world().view_half();
    const auto fit = [](float& mid, float& half, float edge) {
        const float lo = std::max(mid - half, -edge), hi = std::min(mid + half, edge);
        if (hi - lo < 2 * kCorner) return;
        mid = (lo + hi) / 2;
        half = (hi - lo) / 2;
    };
    fit(c.x, ox, view.x);
    fit(c.y, oy, view.y);
    const float cx = ox - kCorner / 2, cy = oy - kCorner / 2;
    // Top left, top right, bottom right, bottom left: the art's top-left corner turned.
    const std::array<engine::Vec2, 4> corner_at{{{-cx, cy}, {cx, cy}, {cx, -cy}, {-cx, -cy}}};
    for (std::size_t i = 0; i < 4; ++i) {
        engine::Object& o = *corners_[i];
        o.transform().set_local_position({c.x + corner_at[i].x, c.y + corner_at[i].y, 0});
        o.transform().set_local_euler({0, 0, -90.f * static_cast<float>(i)});
        o.require<engine::Sprite>().size = {kCorner, kCorner};
    }
    const float across = 2 * (ox - kCorner), down = 2 * (oy - kCorner);
    struct Edge {
        engine::Vec2 at;
        float length, angle;
    };
    const std::array<Edge, 4> edges{{{{0, oy - kBand / 2}, across, 0},
                                     {{ox - kBand / 2, 0}, down, 90},
                                     {{0, -oy + kBand / 2}, across, 0},
                                     {{-ox + kBand / 2, 0}, down, 90}}};
    for (std::size_t i = 0; i < 4; ++i) {
        engine::Object& o = *edges_[i];
        o.set_active(edges[i].length > 0.001f);
        o.transform().set_local_position({c.x + edges[i].at.x, c.y + edges[i].at.y, 0});
        o.transform().set_local_euler({0, 0, edges[i].angle});
        o.require<engine::Sprite>().size = {edges[i].length, kBand};
    }
}

} // namespace game
