// The tween system: one flat array of running tweens, stepped in place every frame.
#include "engine/tween.hpp"

#include "engine/object.hpp"
#include "engine/world.hpp"

#include <cmath>

namespace engine {

namespace {
const char* kind_name(TweenKind k) { return k == TweenKind::Move ? "move" : k == TweenKind::Scale ? "scale" : "rotate"; }

Vec3 read(const Object& o, TweenKind kind, Space space) {
    const Transform& t = o.transform();
    switch (kind) {
    case TweenKind::Move: return space == Space::World ? t.position() : t.local_position();
    case TweenKind::Scale: return t.local_scale();
    case TweenKind::Rotate: return space == Space::World ? t.euler() : t.local_euler();
    }
    return {};
}

void write(Object& o, TweenKind kind, Space space, Vec3 v) {
    Transform& t = o.transform();
    switch (kind) {
    case TweenKind::Move: space == Space::World ? t.set_position(v) : t.set_local_position(v); break;
    case TweenKind::Scale: t.set_local_scale(v); break;
    case TweenKind::Rotate: space == Space::World ? t.set_euler(v) : t.set_local_euler(v); break;
    }
}

float normalise_angle(float a) {
    a = std::fmod(a, 360.f);
    return a < 0 ? a + 360.f : a;
}
} // namespace

void TweenSystem::start(Object& object, TweenKind kind, Axes to, TweenSpec spec) {
    Tween tw{};
    tw.object = &object;
    tw.kind = kind;
    tw.loop = spec.loop;
    tw.space = kind == TweenKind::Scale ? Space::Local : spec.space;
    tw.ease = spec.ease;
    tw.axes = static_cast<std::uint8_t>((to.x ? 1 : 0) | (to.y ? 2 : 0) | (to.z ? 4 : 0));
    tw.to = {to.x.value_or(0), to.y.value_or(0), to.z.value_or(0)};
    tw.delay = spec.delay;
    tw.time = spec.time;
    tw.speed = spec.speed;
    tw.target = spec.target;
    tw.on_complete = 0;
    if (!spec.on_complete.empty()) {
        std::uint32_t i = 1;
        for (; i < names_.size() + 1; ++i)
            if (names_[i - 1] == spec.on_complete) break;
        if (i == names_.size() + 1) names_.push_back(spec.on_complete);
        tw.on_complete = i;
    }
    world_.trace().event("tween").str("object", object.name()).str("kind", kind_name(kind)).vec("to", tw.to);

    auto& slot = object.tween_slots[static_cast<int>(kind)];
    if (slot < 0) {
        slot = static_cast<std::int32_t>(tweens_.size());
        tweens_.push_back(tw);
    } else {
        tweens_[static_cast<std::size_t>(slot)] = tw; // replaces the running (or paused) one
    }
    if (tw.delay <= 0) begin(tweens_[static_cast<std::size_t>(slot)]);
}

// Takes the start values, resolves the rotation target and the speed, and applies a zero-time
// tween at once.
void TweenSystem::begin(Tween& tw) {
    tw.started = true;
    Vec3 from = read(*tw.object, tw.kind, tw.space);
    float distance2 = 0;
    for (int a = 0; a < 3; ++a) {
        if (!(tw.axes & (1 << a))) {
            tw.to[a] = from[a];
            continue;
        }
        if (tw.kind == TweenKind::Rotate) {
            // Circular rule: from the current angle in [0, 360), a target more than half a turn
            // away moves one whole turn towards the start.
            from[a] = normalise_angle(from[a]);
            const float d = tw.to[a] - from[a];
            if (d > 180) tw.to[a] -= 360;
            else if (d < -180) tw.to[a] += 360;
        }
        const float d = tw.to[a] - from[a];
        distance2 += d * d;
    }
    tw.from = from;
    if (tw.speed > 0) tw.time = std::sqrt(distance2) / tw.speed;
    tw.elapsed = 0;
    if (tw.time <= 0) write(*tw.object, tw.kind, tw.space, tw.to);
    else write(*tw.object, tw.kind, tw.space, from); // a rotation starts from its normalised angle
}

void TweenSystem::update(float dt) {
    for (std::size_t i = 0; i < tweens_.size();) {
        Tween& tw = tweens_[i];
        if (tw.paused) {
            ++i;
            continue;
        }
        float step = dt;
        if (!tw.started) {
            tw.delay -= step;
            if (tw.delay > 0) {
                ++i;
                continue;
            }
            step = -tw.delay; // the part of the frame after the delay ended
            begin(tw);
        }
        tw.elapsed += step;
        bool finished = false;
        if (tw.time <= 0) {
            // Done at once; a looping zero-time tween completes once a frame.
            if (tw.on_complete) due_.push_back({tw.target, tw.on_complete});
            finished = tw.loop == Loop::None;
        } else {
            while (tw.elapsed >= tw.time) {
                tw.elapsed -= tw.time;
                if (tw.on_complete) due_.push_back({tw.target, tw.on_complete});
                if (tw.loop == Loop::None) {
                    finished = true;
                    break;
                }
                if (tw.loop == Loop::PingPong) std::swap(tw.from, tw.to);
            }
            if (finished) write(*tw.object, tw.kind, tw.space, tw.to);
            else {
                const float p = ease(tw.ease, tw.elapsed / tw.time);
                const Vec3 v = tw.from + (tw.to - tw.from) * p;
                write(*tw.object, tw.kind, tw.space, v);
            }
        }
        if (finished) remove_slot(static_cast<std::int32_t>(i)); // the last tween moves into i
        else ++i;
    }
    if (due_.empty()) return;
    auto due = std::move(due_);
    due_.clear();
    for (const Completion& c : due) {
        if (Object* target = c.target.get()) world_.send(*target, names_[c.name - 1]);
    }
}

void TweenSystem::remove_slot(std::int32_t slot) {
    Tween& gone = tweens_[static_cast<std::size_t>(slot)];
    gone.object->tween_slots[static_cast<int>(gone.kind)] = -1;
    if (static_cast<std::size_t>(slot) != tweens_.size() - 1) {
        gone = tweens_.back();
        gone.object->tween_slots[static_cast<int>(gone.kind)] = slot;
    }
    tweens_.pop_back();
}

void TweenSystem::pause(Object& object) {
    for (auto s : object.tween_slots)
        if (s >= 0) tweens_[static_cast<std::size_t>(s)].paused = true;
}

void TweenSystem::resume(Object& object) {
    for (auto s : object.tween_slots)
        if (s >= 0) tweens_[static_cast<std::size_t>(s)].paused = false;
}

void TweenSystem::stop(Object& object) {
    for (int k = 0; k < 3; ++k)
        if (object.tween_slots[k] >= 0) remove_slot(object.tween_slots[k]);
}

std::size_t TweenSystem::active_count() const { return tweens_.size(); }

bool TweenSystem::has(const Object& object, TweenKind kind) const {
    return object.tween_slots[static_cast<int>(kind)] >= 0;
}

} // namespace engine
