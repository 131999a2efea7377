// AutoPlayer: a scripted child. Every frame it looks at the next move (game/interaction/next_move.hpp)
// and makes it as a child would: it closes an ad card, drags a live piece onto its place, or taps
// a live button in view, with a short pause between actions. When the grown-ups have switched placing by
// tapping on, it taps the pieces instead of dragging them. It plays the whole run from the menu to the finale
// and presses home, so tests and the headless `./run` can play the game end to end.
#pragma once

#include "engine/camera.hpp"
#include "engine/platform.hpp"
#include "engine/world.hpp"

#include <functional>
#include <optional>
#include <string>

namespace game {

class AutoPlayer {
  public:
    using Push = std::function<void(const engine::InputEvent&)>;
    // `push` delivers pointer events to the platform, to be read in the next frame; they carry
    // `finger` (the mouse's -1 unless told otherwise).
    AutoPlayer(engine::World& world, Push push, int finger = -1)
        : world_(world), push_(std::move(push)), finger_(finger) {}

    // Call once before each frame.
    void tick();
    // The run is over: the finale's home button has brought the menu back.
    bool finished() const { return finished_; }
    // Called with each build index as it is reached.
    std::function<void(int)> on_scene;
    // Seconds more the child looks before each move: a slow child, one the hint hand helps.
    double dawdle = 0;

  private:
    struct Drag {
        engine::Ref piece;
        std::string place;
        engine::Vec3 from;
        int frame = 0;
    };
    void act();
    void pointer(engine::InputEvent::Kind kind, engine::Vec3 at);
    engine::Vec2 to_screen(engine::Vec3 at) const;

    engine::World& world_;
    Push push_;
    int finger_;
    engine::Vec2 at_;                        // the screen point of its finger's last event
    const engine::Camera* camera_ = nullptr; // the world's main camera as of this tick
    int scene_ = -1;
    bool left_menu_ = false;
    bool finished_ = false;
    double busy_until_ = 0;
    std::optional<Drag> drag_;
    bool releasing_ = false;
    bool tapped_piece_ = false;
};

} // namespace game
