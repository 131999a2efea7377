// SpriteAnimator: steps its object's sprite through the frames of its default clip.
#pragma once

#include "engine/component.hpp"
#include "engine/reflect.hpp"

namespace engine {

class SpriteAnimator : public Component {
  public:
    static constexpr std::string_view type_name = "SpriteAnimator";
    static void describe(Reflect<SpriteAnimator>& r) {
        r.field("frames", &SpriteAnimator::frames)
            .asset(AssetKind::Art)
            .field("fps", &SpriteAnimator::fps)
            .within(limits::kCount)
            .field("play_on_start", &SpriteAnimator::play_on_start)
            .method("play", &SpriteAnimator::play)
            .method("stop", &SpriteAnimator::stop);
    }
    void start() override;
    void update(float dt) override;
    double quiet_for() const override; // until the next frame of the clip
    // A view into `frames`, good only while that list is left unchanged.
    std::span<const std::string> drawings_to_come() const override { return frames; }

    void play();
    // Leaves the clock and the image where they are; play() then starts from the first frame
    // instead of resuming.
    void stop() { playing_ = false; }
    bool playing() const { return playing_; }
    int frame() const { return frame_; }

    Strings frames;
    // At zero or below, the clip stands still and asks for no updates.
    float fps = 8;
    bool play_on_start = false;

  private:
    bool playing_ = false;
    // Seconds since play(); it is not wrapped, the modulo in update() makes the clip loop.
    float clock_ = 0;
    // Compared by update(), so that the image is written only when the index changes.
    int frame_ = 0;
};

} // namespace engine
