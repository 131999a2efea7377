// SoundController: plays or stops a scene's sound by object name, never restarting one that is
// already playing.
#pragma once

#include "engine/component.hpp"
#include "engine/reflect.hpp"

#include <memory>
#include <string>

namespace game {

class SoundController : public engine::Component {
  public:
    static constexpr std::string_view type_name = "SoundController";
    // On an object, a button of the layout can play or stop a sound with it by name:
    // {"type": "Button", "target": "sounds", "method": "SoundPlaying", "argument": "bell"}.
    static void describe(engine::Reflect<SoundController>& r) {
        r.method("SoundPlaying", &SoundController::play_named)
            .method("SoundStop", &SoundController::stop_named)
            .argument_finds("SoundPlaying", {"AudioSource"})
            .argument_finds("SoundStop", {"AudioSource"});
    }

    // The shared instance; a plain one, on no object, made on first use. It keeps no state, so it
    // serves every world: the world to look in is given with each call.
    static SoundController& Inst();

    // Plays the AudioSource of the object named SName from the start unless it is playing.
    void SoundPlaying(engine::World& world, const std::string& SName) const;
    // Stops it if it is playing.
    void SoundStop(engine::World& world, const std::string& SName) const;

  private:
    void play_named(const std::string& name) { SoundPlaying(world(), name); }
    void stop_named(const std::string& name) { SoundStop(world(), name); }
    static inline std::unique_ptr<SoundController> inst;
};

} // namespace game
