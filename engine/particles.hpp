// ParticleSystem: a burst of small sprites thrown out from the object, falling and fading.
#pragma once

#include "engine/component.hpp"
#include "engine/reflect.hpp"

#include <algorithm>
#include <random>

namespace engine {

class ParticleSystem : public Component {
  public:
    static constexpr std::string_view type_name = "ParticleSystem";
    static void describe(Reflect<ParticleSystem>& r) {
        r.field("image", &ParticleSystem::image)
            .asset(AssetKind::Art)
            .field("count", &ParticleSystem::count)
            .within(limits::kCount)
            .field("speed", &ParticleSystem::speed)
            .within(limits::kSpeed)
            .field("lifetime", &ParticleSystem::lifetime)
            .within(limits::kSeconds)
            .field("gravity", &ParticleSystem::gravity)
            .within(limits::kPosition)
            .field("size", &ParticleSystem::size)
            .within(limits::kSize)
            .field("color", &ParticleSystem::color)
            .field("order", &ParticleSystem::order)
            .within(limits::kOrder)
            .method("play", &ParticleSystem::play);
    }
    // Room for a burst is made as the scene loads, so that playing one allocates nothing.
    void awake() override { particles_.reserve(static_cast<std::size_t>(std::max(count, 0))); }
    void update(float dt) override;
    double quiet_for() const override { return particles_.empty() ? kForever : 0; }

    void play();
    bool is_playing() const { return !particles_.empty(); }

    struct Particle {
        Vec2 position, velocity;
        float age, spin;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    std::string image;
    int count = 16;
    float speed = 3;
    float lifetime = 0.8f;
    float gravity = 4;
    float size = 0.3f;
    Color color;
    int order = 100; // the renderer's sorting order

  private:
    std::vector<Particle> particles_;
    std::minstd_rand rng_{7};
};

} // namespace engine
