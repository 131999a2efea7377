// Tweens: move, scale and rotate animations of objects, kept in flat arrays and stepped once a frame.
#pragma once

#include "engine/easing.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class TweenKind : std::uint8_t { Move = 0, Scale = 1, Rotate = 2 };
enum class Loop : std::uint8_t { None, Repeat, PingPong };
enum class Space : std::uint8_t { World, Local };

// The axes a tween sets; the others keep their value.
struct Axes {
    std::optional<float> x{}, y{}, z{};
};

struct TweenSpec {
    float time = 0;  // seconds; 0 sets the target at once
    float speed = 0; // units (or degrees) per second; when > 0 it gives the time instead
    float delay = 0;
    Ease ease = Ease::Linear;
    Loop loop = Loop::None;
    Space space = Space::World;
    std::string on_complete{}; // method called by name on `target` at the end of each leg
    Ref target{};
};

class World;

class TweenSystem {
public:
    explicit TweenSystem(World& world) : world_(world) {}

    // Starts a tween, replacing the one of the same kind on the object (even a paused one).
    void start(Object& object, TweenKind kind, Axes to, TweenSpec spec);

    void pause(Object& object);
    void resume(Object& object);
    void stop(Object& object);

    // Advances every running tween by dt and then calls the completions that came due.
    void update(float dt);

    std::size_t active_count() const;
    bool has(const Object& object, TweenKind kind) const;

private:
    struct Tween {
        Object* object;
        TweenKind kind;
        Loop loop;
        Space space;
        Ease ease;
        std::uint8_t axes; // bit 0 x, bit 1 y, bit 2 z
        bool paused, started;
        float delay, time, elapsed;
        Vec3 from, to;
        float speed;
        std::uint32_t on_complete; // index into names_, 0 = none
        Ref target;
    };
    void begin(Tween& tw);
    void remove_slot(std::int32_t slot);

    World& world_;
    std::vector<Tween> tweens_;
    struct Completion {
        Ref target;
        std::uint32_t name;
    };
    std::vector<Completion> due_;
    std::vector<std::string> names_; // completion method names, interned
};

} // namespace engine
