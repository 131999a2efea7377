// WorldLink: a pointer to a world that reads as null once that world is gone. Class-level state
// that outlives a scene (the ads set-up) keeps one instead of a bare World*.
#pragma once

#include <memory>

namespace engine {
class Object;
class World;
} // namespace engine

namespace game {

class WorldLink {
  public:
    WorldLink() = default;
    // Empties when `anchor` is destroyed; an anchor kept across loads goes only with its world.
    explicit WorldLink(engine::Object& anchor);

    engine::World* get() const { return cell_ ? *cell_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

  private:
    std::shared_ptr<engine::World*> cell_;
};

} // namespace game
