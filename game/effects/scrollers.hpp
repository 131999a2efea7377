// Backgrounds and props that keep sliding: a wrapping slide to the left, a scrolling texture and a
// constant drift.
#pragma once

#include "engine/component.hpp"

namespace game {

// Slides left from where it started at scrollSpeed units per second and jumps back after every
// tileSizeZ units. It follows the world clock, not its own, so scrollers started apart stay in step.
class Done_BGScroller : public engine::Component {
  public:
    static constexpr std::string_view type_name = "Done_BGScroller";
    static void describe(engine::Reflect<Done_BGScroller>& r) {
        r.field("scrollSpeed", &Done_BGScroller::scrollSpeed).field("tileSizeZ", &Done_BGScroller::tileSizeZ);
    }
    void start() override;
    void update(float dt) override;

    float scrollSpeed = 0;
    float tileSizeZ = 0;

  private:
    engine::Vec3 startPosition;
};

// Scrolls the main texture of its sprite's shared material by speed texture widths per second, so
// every sprite drawn with that material scrolls with it; puts the offset back when disabled. Also
// sets off the "collision" and "partical1" particles on start.
class bgScrollling : public engine::Component {
  public:
    static constexpr std::string_view type_name = "bgScrollling";
    static void describe(engine::Reflect<bgScrollling>& r) {
        r.field("speed", &bgScrollling::speed)
            .finds("collision", {"ParticleSystem"})
            .finds("partical1", {"ParticleSystem"});
    }
    void start() override;
    void update(float dt) override;
    void on_disable() override;

    float speed = 0;

  private:
    engine::Vec2 savedOffset;
    bool saved_ = false; // whether start got as far as saving the offset
};

// Moves at a constant velocity along the object's own axes.
class ScrollScript : public engine::Component {
  public:
    static constexpr std::string_view type_name = "ScrollScript";
    static void describe(engine::Reflect<ScrollScript>& r) {
        r.field("speed", &ScrollScript::speed).field("direction", &ScrollScript::direction);
    }
    void update(float dt) override;

    engine::Vec2 speed{3, 0};
    engine::Vec2 direction{-1, 0};
};

} // namespace game
