// Tweens: move, scale and rotate animations of objects, kept in flat arrays and stepped once a frame.
#pragma once

#include "engine/easing.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Object;
class Transform;
class World;

enum class TweenKind : std::uint8_t { Move = 0, Scale = 1, Rotate = 2 };
enum class Loop : std::uint8_t { None, Repeat, PingPong };
enum class Space : std::uint8_t { World, Local };

// The axes a tween sets; the others are left alone and keep whatever value they have.
struct Axes {
    std::optional<float> x{}, y{}, z{};
};

struct TweenSpec {
    float time = 0;  // seconds; 0 sets the target at once
    float speed = 0; // units (or degrees) per second; when > 0 it gives the time instead
    float delay = 0;
    Ease ease = Ease::Linear;
    Loop loop = Loop::None;
    Space space = Space::World; // scale is always local
    std::string on_complete{};  // method called by name on `target` at the end of each leg
    Ref target{};
};

class TweenSystem {
  public:
    explicit TweenSystem(World& world) : world_(world) {}

    // Starts a tween, replacing the one of the same kind on the object (even a paused one). Without
    // a delay the start values are taken now, otherwise when the delay ends.
    void start(Object& object, TweenKind kind, Axes to, TweenSpec spec);

    void pause(Object& object);
    void resume(Object& object);
    void stop(Object& object);

    // Advances every running tween by dt and then calls the completions that came due.
    void update(float dt);

    std::size_t active_count() const { return hot_.size(); }
    // Seconds until a tween next sets anything: 0 while one runs, the end of the soonest delay
    // while all wait, infinity when every tween is paused or there is none.
    double quiet_for() const;
    // How many completions have been called so far.
    std::uint64_t completed() const { return completed_; }
    bool has(const Object& object, TweenKind kind) const;
    // The largest local scale the object's scale tween takes it through, per axis the larger of
    // its start and its target (by size, signs dropped); none without one. A renderer prepares a
    // raster of the size a drawing grows to, or keeps the one it shrinks from, with it.
    std::optional<Vec3> scale_reach(const Object& object) const;

  private:
    // What the per-frame loop reads: packed, one record per tween, and written only when a tween
    // begins, ends a leg or is paused, so a frame streams through it and writes only transforms.
    struct Hot {
        // What the loop writes when the tween sets a value of the transform as it is: its local
        // scale, its local position or rotation for a local tween or one on a root; null when a
        // world value goes through the parent chain (Cold::transform). Taken with the transform,
        // and again whenever an object has changed parent (resolve()).
        Vec3* target;
        double end; // on the tween clock: when the delay or the current leg ends
        Vec3 from, delta;
        float inv_time; // 1 / leg length, 0 for a zero-time tween
        TweenKind kind;
        Ease ease;
        std::uint8_t axes;  // bit 0 x, bit 1 y, bit 2 z
        std::uint8_t flags; // kLocal, and kPaused | kWaiting when it is not running
    };
    static_assert(sizeof(Hot) == 48);
    // What is needed only when a tween begins, ends a leg or is paused.
    struct Cold {
        // The object's transform, found through its handle: a destroyed object's tweens are
        // stopped with it, and after any object or component has gone every pointer is taken
        // from its handle again before the loop uses it (resolve()).
        Transform* transform;
        Vec3 request; // the targets as asked, before the rotation rule
        Vec3 from, to;
        float time, speed;
        float leg; // the resolved length of a leg, from the time or the speed
        Loop loop;
        double paused_at;
        std::uint32_t on_complete; // index + 1 into names_, 0 = none
        Ref target;
        Ref object;
    };
    struct Completion {
        Ref target;
        std::uint32_t name;
    };

    // Takes the start values of tween i at clock time `at`.
    void begin(std::size_t i, double at);
    // Ends the current leg(s) of tween i; returns false when the tween is over and removed.
    bool end_legs(std::size_t i);
    void remove_slot(std::size_t i);
    // Takes every tween's transform from its handle again, and drops the tweens whose object is gone.
    void resolve();
    // The value of `t` that a tween of this kind sets directly, or null (see Hot::target).
    static Vec3* target_of(Transform& t, TweenKind kind, bool local);
    std::uint32_t intern(const std::string& name);

    World& world_;
    double now_ = 0; // the tween clock: the sum of the update steps
    std::uint64_t completed_ = 0;
    // HandleTable::given_back() and World::reparented() when the targets were last taken.
    std::uint64_t given_back_ = 0, reparented_ = 0;
    std::vector<Hot> hot_;
    std::vector<Cold> cold_;
    std::vector<Completion> due_, firing_;
    // Interned completion names; a deque so a name stays put while a completion that it names
    // starts tweens with new names.
    std::deque<std::string> names_;
};

} // namespace engine
