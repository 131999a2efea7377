// The tween system: flat arrays of running tweens, stepped in place every frame. The loop reads one
// packed record per tween and writes one transform; everything else waits for the rare moments when
// a tween begins or ends a leg.
#include "engine/tween.hpp"

#include "engine/object.hpp"
#include "engine/world.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine {

namespace {
// Frames add up 1/60 s steps that are not exact in binary; a leg that ends within this of the frame
// ends on that frame, so a 1 s tween takes exactly 60 frames.
constexpr double kSlack = 1e-6;

const char* kind_name(TweenKind k) {
    return k == TweenKind::Move ? "move" : k == TweenKind::Scale ? "scale" : "rotate";
}

Vec3 read(const Transform& t, TweenKind kind, Space space) {
    switch (kind) {
    case TweenKind::Move:
        return space == Space::World ? t.position() : t.local_position();
    case TweenKind::Scale:
        return t.local_scale();
    case TweenKind::Rotate:
        return space == Space::World ? t.euler() : t.local_euler();
    }
    return {};
}

void write(Transform& t, TweenKind kind, Space space, Vec3 v) {
    switch (kind) {
    case TweenKind::Move:
        space == Space::World ? t.set_position(v) : t.set_local_position(v);
        break;
    case TweenKind::Scale:
        t.set_local_scale(v);
        break;
    case TweenKind::Rotate:
        space == Space::World ? t.set_euler(v) : t.set_local_euler(v);
        break;
    }
}

// The axes not given keep what they have now, whoever set it (a drag, a parent that moves).
Vec3 merge(Vec3 now, Vec3 v, std::uint8_t axes) {
    return {axes & 1 ? v.x : now.x, axes & 2 ? v.y : now.y, axes & 4 ? v.z : now.z};
}

void apply(Transform& t, TweenKind kind, Space space, std::uint8_t axes, Vec3 v) {
    write(t, kind, space, merge(read(t, kind, space), v, axes));
}

float normalise_angle(float a) {
    a = std::fmod(a, 360.f);
    if (a < 0) a += 360.f;
    return a >= 360.f ? 0.f : a; // a tiny negative angle rounds up to 360
}

constexpr std::uint8_t kPaused = 1, kWaiting = 2, kLocal = 4;
constexpr std::uint8_t kHeld = kPaused | kWaiting;
Space space_of(std::uint8_t flags) {
    return flags & kLocal ? Space::Local : Space::World;
}
constexpr std::size_t kAhead = 32; // records between a target's prefetch and its write
} // namespace

std::uint32_t TweenSystem::intern(const std::string& name) {
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<std::uint32_t>(i + 1);
    names_.push_back(name);
    return static_cast<std::uint32_t>(names_.size());
}

void TweenSystem::start(Object& object, TweenKind kind, Axes to, TweenSpec spec) {
    Hot h{};
    h.kind = kind;
    h.ease = spec.ease;
    h.axes = static_cast<std::uint8_t>((to.x ? 1 : 0) | (to.y ? 2 : 0) | (to.z ? 4 : 0));
    h.flags = kWaiting;
    if (kind == TweenKind::Scale || spec.space == Space::Local) h.flags |= kLocal;
    h.end = now_ + spec.delay;
    h.target = target_of(object.transform(), kind, h.flags & kLocal);
    Cold c{};
    c.transform = &object.transform();
    c.request = {to.x.value_or(0), to.y.value_or(0), to.z.value_or(0)};
    c.time = spec.time;
    c.speed = spec.speed;
    c.loop = spec.loop;
    c.on_complete = spec.on_complete.empty() ? 0 : intern(spec.on_complete);
    c.target = spec.target;
    c.object = object.ref();
    world_.trace()
        .event("tween")
        .str("object", object.name())
        .str("kind", kind_name(kind))
        .vec("to", c.request);

    auto& slot = object.tween_slots[static_cast<int>(kind)];
    if (slot < 0) {
        slot = static_cast<std::int32_t>(hot_.size());
        hot_.push_back(h);
        cold_.push_back(std::move(c));
    } else {
        // Replaces the running (or paused) tween of this kind in place.
        hot_[static_cast<std::size_t>(slot)] = h;
        cold_[static_cast<std::size_t>(slot)] = std::move(c);
    }
    if (spec.delay <= 0) begin(static_cast<std::size_t>(slot), now_);
}

// Takes the start values, resolves the rotation targets and the speed, and applies a zero-time
// tween at once.
void TweenSystem::begin(std::size_t i, double at) {
    Hot& h = hot_[i];
    Cold& c = cold_[i];
    h.flags &= static_cast<std::uint8_t>(~kWaiting);
    Vec3 from = read(*c.transform, h.kind, space_of(h.flags));
    Vec3 to = from;
    float distance2 = 0;
    for (int a = 0; a < 3; ++a) {
        if (!(h.axes & (1 << a))) continue;
        to[a] = c.request[a];
        if (h.kind == TweenKind::Rotate) {
            // Circular rule: from the current angle in [0, 360), a target more than half a turn
            // away moves one whole turn towards the start.
            from[a] = normalise_angle(from[a]);
            const float d = to[a] - from[a];
            if (d > 180)
                to[a] -= 360;
            else if (d < -180)
                to[a] += 360;
        }
        const float d = to[a] - from[a];
        distance2 += d * d;
    }
    c.from = from;
    c.to = to;
    const float time = c.speed > 0 ? std::sqrt(distance2) / c.speed : c.time;
    c.leg = time > 0 ? time : 0;
    h.end = at + c.leg;
    h.inv_time = time > 0 ? 1 / time : 0;
    if (c.leg > 0) {
        h.from = from;
        h.delta = to - from;
    } else {
        // Sits on the target; a looping zero-time tween keeps it there.
        h.from = to;
        h.delta = {};
        apply(*c.transform, h.kind, space_of(h.flags), h.axes, to);
    }
}

Vec3* TweenSystem::target_of(Transform& t, TweenKind kind, bool local) {
    if (kind == TweenKind::Scale) return &t.local_scale_;
    if (!local && t.parent_) return nullptr; // a world value under a parent: through the chain
    return kind == TweenKind::Move ? &t.local_position_ : &t.local_euler_;
}

void TweenSystem::resolve() {
    given_back_ = HandleTable::given_back();
    reparented_ = world_.reparented();
    for (std::size_t i = 0; i < hot_.size();) {
        if (Object* o = cold_[i].object.get()) {
            cold_[i].transform = &o->transform();
            hot_[i].target = target_of(o->transform(), hot_[i].kind, hot_[i].flags & kLocal);
            ++i;
        } else {
            remove_slot(i); // cannot happen while destroying an object stops its tweens
        }
    }
}

void TweenSystem::update(float dt) {
    now_ += dt;
    const double now = now_;
    if (HandleTable::given_back() != given_back_ || world_.reparented() != reparented_) [[unlikely]]
        resolve();
    // Nothing in the loop calls out to game code, so only a tween that ends changes the array.
    std::size_t n = hot_.size();
    for (std::size_t i = 0; i < n;) {
        Hot& h = hot_[i];
        // The transforms are scattered over the heap, the records are not: fetch ahead.
        if (i + kAhead < n) __builtin_prefetch(hot_[i + kAhead].target, 1);
        if (h.flags & kHeld) [[unlikely]] {
            if ((h.flags & kPaused) || h.end - now > kSlack) {
                ++i;
                continue;
            }
            begin(i, h.end); // the delay is over: the tween runs from the moment it ended
        }
        if (h.end - now <= kSlack) [[unlikely]] {
            if (!end_legs(i)) { // removed: the last tween now sits at i
                n = hot_.size();
                continue;
            }
        }
        float p = 1 - static_cast<float>(h.end - now) * h.inv_time;
        if (h.ease != Ease::Linear) p = ease(h.ease, p);
        const Vec3 v = h.from + h.delta * p;
        // Only the axes asked for are written: the others keep what they have, whoever set it.
        if (Vec3* out = h.target) [[likely]] {
            if (h.axes & 1) out->x = v.x;
            if (h.axes & 2) out->y = v.y;
            if (h.axes & 4) out->z = v.z;
        } else {
            apply(*cold_[i].transform, h.kind, space_of(h.flags), h.axes, v);
        }
        ++i;
    }
    if (due_.empty()) return;
    // Completions run after the loop: they may start, replace and stop tweens. Swapping keeps both
    // buffers' capacity, so calling them allocates nothing.
    firing_.swap(due_);
    completed_ += firing_.size();
    for (const Completion& c : firing_)
        if (Object* target = c.target.get()) world_.send(*target, names_[c.name - 1]);
    firing_.clear();
}

double TweenSystem::quiet_for() const {
    double quiet = std::numeric_limits<double>::infinity();
    for (const Hot& h : hot_) {
        if (h.flags & kPaused) continue;
        if (!(h.flags & kWaiting)) return 0;
        quiet = std::min(quiet, h.end - kSlack - now_);
    }
    return std::max(0.0, quiet);
}

bool TweenSystem::end_legs(std::size_t i) {
    Hot& h = hot_[i];
    Cold& c = cold_[i];
    if (c.leg <= 0) {
        if (c.on_complete) due_.push_back({c.target, c.on_complete});
        if (c.loop != Loop::None) return true; // completes once a frame
        remove_slot(i);
        return false;
    }
    // A short looping leg can end more than once in a long frame: each end completes.
    do {
        if (c.on_complete) due_.push_back({c.target, c.on_complete});
        if (c.loop == Loop::None) {
            apply(*c.transform, h.kind, space_of(h.flags), h.axes, c.to); // exactly on the target
            remove_slot(i);
            return false;
        }
        if (c.loop == Loop::PingPong) {
            std::swap(c.from, c.to);
            h.from = c.from;
            h.delta = c.to - c.from;
        }
        h.end += c.leg;
    } while (h.end - now_ <= kSlack);
    return true;
}

void TweenSystem::remove_slot(std::size_t i) {
    Hot& gone = hot_[i];
    if (Object* o = cold_[i].object.get()) o->tween_slots[static_cast<int>(gone.kind)] = -1;
    const std::size_t last = hot_.size() - 1;
    if (i != last) {
        gone = hot_[last];
        cold_[i] = std::move(cold_[last]);
        if (Object* o = cold_[i].object.get())
            o->tween_slots[static_cast<int>(gone.kind)] = static_cast<std::int32_t>(i);
    }
    hot_.pop_back();
    cold_.pop_back();
}

void TweenSystem::pause(Object& object) {
    for (auto s : object.tween_slots) {
        if (s < 0) continue;
        const auto i = static_cast<std::size_t>(s);
        if (hot_[i].flags & kPaused) continue;
        hot_[i].flags |= kPaused;
        cold_[i].paused_at = now_;
    }
}

void TweenSystem::resume(Object& object) {
    for (auto s : object.tween_slots) {
        if (s < 0) continue;
        const auto i = static_cast<std::size_t>(s);
        if (!(hot_[i].flags & kPaused)) continue;
        hot_[i].flags &= static_cast<std::uint8_t>(~kPaused);
        hot_[i].end += now_ - cold_[i].paused_at; // the pause does not count, for a delay or a leg
    }
}

void TweenSystem::stop(Object& object) {
    for (int k = 0; k < 3; ++k)
        if (object.tween_slots[k] >= 0) remove_slot(static_cast<std::size_t>(object.tween_slots[k]));
}

bool TweenSystem::has(const Object& object, TweenKind kind) const {
    return object.tween_slots[static_cast<int>(kind)] >= 0;
}

std::optional<Vec3> TweenSystem::scale_reach(const Object& object) const {
    const int slot = object.tween_slots[static_cast<int>(TweenKind::Scale)];
    if (slot < 0) return std::nullopt;
    const Hot& h = hot_[static_cast<std::size_t>(slot)];
    const Cold& c = cold_[static_cast<std::size_t>(slot)];
    // Still in its delay, it starts from where the object is; the axes not asked for stay.
    const bool waiting = h.flags & kWaiting;
    const Vec3 now = object.transform().local_scale();
    Vec3 reach;
    for (int a = 0; a < 3; ++a) {
        const float from = waiting ? now[a] : c.from[a];
        const float to = !(h.axes & (1 << a)) ? from : waiting ? c.request[a] : c.to[a];
        reach[a] = std::max(std::abs(from), std::abs(to));
    }
    return reach;
}

} // namespace engine
