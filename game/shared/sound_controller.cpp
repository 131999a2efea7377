// SoundController. A name that matches no object, or an object without a sound, does nothing.
#include "game/shared/sound_controller.hpp"

#include "engine/audio_source.hpp"
#include "engine/world.hpp"

namespace game {

namespace {
engine::AudioSource* source(engine::World& world, const std::string& name) {
    engine::Object* o = world.find(name);
    return o ? o->get<engine::AudioSource>() : nullptr;
}
} // namespace

SoundController& SoundController::Inst() {
    if (!inst) inst = std::make_unique<SoundController>();
    return *inst;
}

void SoundController::SoundPlaying(engine::World& world, const std::string& SName) const {
    if (auto* s = source(world, SName); s && !s->is_playing()) s->play();
}

void SoundController::SoundStop(engine::World& world, const std::string& SName) const {
    if (auto* s = source(world, SName); s && s->is_playing()) s->stop();
}

} // namespace game
