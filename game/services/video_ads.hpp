// The video-ads service as the game sees it: one default placement, no show options, no callbacks.
#pragma once

#include <string>

namespace game {

class VideoAds {
  public:
    virtual ~VideoAds() = default;
    virtual bool supported() = 0;
    virtual void initialize(const std::string& game_id, bool test_mode) = 0;
    virtual bool ready() = 0; // at the default placement
    virtual void show() = 0;  // at the default placement
};

} // namespace game
