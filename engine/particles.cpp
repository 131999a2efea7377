/*
 * Throws a burst of particles out from the object's place: play() replaces those still in flight,
 * and update() moves and ages them until their lifetime drops them.
 */
#include "engine/particles.hpp"

#include <cmath>

namespace engine {

void ParticleSystem::play() {
    const Vec3 at = transform().position();
    particles_.clear();
    std::uniform_real_distribution<float> unit(0, 1);
    for (int i = 0; i < count; ++i) {
        const float angle = unit(rng_) * 6.2831853f;
        // Speeds spread from half to full: 3 gives 1.5 to 3.
        const float v = speed * (0.5f + unit(rng_) * 0.5f);
        particles_.push_back({{at.x, at.y}, {std::cos(angle) * v, std::sin(angle) * v}, 0, unit(rng_) * 360});
    }
}

void ParticleSystem::update(float dt) {
    for (auto& p : particles_) {
        p.velocity.y -= gravity * dt;
        p.position = p.position + p.velocity * dt;
        p.age += dt;
        p.spin += 180 * dt;
    }
    std::erase_if(particles_, [&](const Particle& p) { return p.age >= lifetime; });
}

} // namespace engine
