// BgSoundController: keeps the first background-music object of the run alive across scene loads,
// so the tune plays on through them; every later one removes itself as it is created.
#pragma once

#include "engine/component.hpp"

namespace game {

class BgSoundController : public engine::Component {
  public:
    static constexpr std::string_view type_name = "BgSoundController";

    // The kept music keeper, or null while there is none. Never creates one.
    static BgSoundController* Instance() { return instance; }

    void awake() override;
    void on_destroy() override;

  private:
    // Cleared when the kept component goes (its object destroyed, or its world ended), so it never
    // points at a dead component.
    static inline BgSoundController* instance = nullptr;
};

} // namespace game
