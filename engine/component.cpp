// Component helpers and the built-in components' behaviour.
#include "engine/component.hpp"

#include "engine/animator.hpp"
#include "engine/audio_source.hpp"
#include "engine/button.hpp"
#include "engine/camera.hpp"
#include "engine/collider.hpp"
#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "engine/text.hpp"
#include "engine/world.hpp"

#include <cmath>

namespace engine {

void Component::set_enabled(bool enabled) {
    if (enabled == enabled_) return;
    const bool was = live();
    enabled_ = enabled;
    if (!awake_ || was == live()) return;
    if (enabled)
        world().guarded("on_enable", [&] { on_enable(); });
    else
        world().guarded("on_disable", [&] { on_disable(); });
}

Object& Component::find(const std::string& name) const {
    return world().require(name);
}

void Component::invoke(const std::string& method, float delay) {
    world().invoke(*this, method, delay);
}

void Component::start_routine(Routine routine) {
    world().start_routine(*this, std::move(routine));
}

void Component::remove_self() {
    world().remove(*this);
}

void Component::tween(Object& object, TweenKind kind, Axes to, TweenSpec spec) const {
    object.world().tweens().start(object, kind, to, std::move(spec));
}

void Component::play_sound(const std::string& name) const {
    find(name).require<AudioSource>().play();
}

// --- built-ins ---------------------------------------------------------------------------

void Sprite::awake() {
    if (!material_name.empty()) material_ = &world().materials().get(material_name);
}

bool BoxCollider::contains(Vec2 p) const {
    const Vec3 pos = transform().position();
    const Vec3 s = transform().lossy_scale();
    const float cx = pos.x + offset.x * s.x, cy = pos.y + offset.y * s.y;
    const float hw = std::abs(size.x * s.x) / 2, hh = std::abs(size.y * s.y) / 2;
    return p.x >= cx - hw && p.x <= cx + hw && p.y >= cy - hh && p.y <= cy + hh;
}

void Button::on_pointer_up() {
    const bool was_pressed = pressed_;
    pressed_ = false;
    if (!was_pressed || !can_fire()) return;
    auto* box = object().get<BoxCollider>();
    Vec3 at = world().screen_to_world(world().pointer_screen());
    // An overlay button lives in view space, as the press's hit test does.
    if (object().overlay())
        if (const Camera* cam = world().main_camera()) at = at - cam->transform().position();
    if (box && !box->contains({at.x, at.y})) return; // released off the button
    Object& to = target ? *target : object();
    world().send(to, method);
}

void AudioSource::start() {
    if (play_on_start) play();
}

void AudioSource::play() {
    Audio& audio = world().audio();
    if (voice_ >= 0) audio.stop(voice_);
    // A sound switched off still plays, unheard, so that whatever waits for it waits as long.
    const bool heard = music || world().sounds_on();
    voice_ = audio.play(audio.load(clip), loop, heard ? volume : 0.f);
    follow_music_switch();
    world().trace().event("sound").str("object", object().name());
}

void AudioSource::follow_music_switch() {
    if (music && voice_ >= 0) world().audio().hold(voice_, !world().music_on());
}

void AudioSource::stop() {
    if (voice_ >= 0) world().audio().stop(voice_);
    voice_ = -1;
}

bool AudioSource::is_playing() const {
    return voice_ >= 0 && world().audio().playing(voice_);
}

void ParticleSystem::play() {
    const Vec3 at = transform().position();
    particles_.clear();
    std::uniform_real_distribution<float> unit(0, 1);
    for (int i = 0; i < count; ++i) {
        const float angle = unit(rng_) * 6.2831853f;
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

void SpriteAnimator::start() {
    if (play_on_start) play();
}

void SpriteAnimator::play() {
    playing_ = true;
    clock_ = 0;
    frame_ = 0;
    if (auto* s = object().get<Sprite>(); s && !frames.empty()) s->image = frames[0];
}

void SpriteAnimator::update(float dt) {
    if (!playing_ || frames.empty() || fps <= 0) return;
    clock_ += dt;
    const int frame = static_cast<int>(clock_ * fps) % static_cast<int>(frames.size());
    if (frame == frame_) return;
    frame_ = frame;
    if (auto* s = object().get<Sprite>()) s->image = frames[static_cast<std::size_t>(frame)];
}

Vec3 Camera::screen_to_world(Vec2 screen, Vec2 size) const {
    const Vec3 at = transform().position();
    const float unit = pixels_per_unit(half_height, size);
    return {at.x + (screen.x - size.x / 2) / unit, at.y + (size.y / 2 - screen.y) / unit, 0};
}

Vec2 Camera::world_to_screen(Vec3 world, Vec2 size) const {
    const Vec3 at = transform().position();
    const float unit = pixels_per_unit(half_height, size);
    return {size.x / 2 + (world.x - at.x) * unit, size.y / 2 - (world.y - at.y) * unit};
}

TypeRegistry& types() {
    static TypeRegistry registry;
    static const bool builtins = [] {
        registry.add<Sprite>();
        registry.add<Text>();
        registry.add<Button>();
        registry.add<UiButton>();
        registry.add<BoxCollider>();
        registry.add<AudioSource>();
        registry.add<ParticleSystem>();
        registry.add<SpriteAnimator>();
        registry.add<Camera>();
        return true;
    }();
    (void)builtins;
    return registry;
}

} // namespace engine
