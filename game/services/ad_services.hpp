// Where the game gets its advertising services. It asks for them once, for the world it plays in,
// and never learns which implementation it got; unless told otherwise it gets the local stand-ins.
#pragma once

#include "game/services/mobile_ads.hpp"
#include "game/services/video_ads.hpp"

#include <functional>
#include <memory>

namespace engine {
class World;
}

namespace game {

class AdServices {
  public:
    virtual ~AdServices() = default;
    virtual MobileAds& mobile_ads() = 0;
    virtual VideoAds& video_ads() = 0;
};

using AdServicesFactory = std::function<std::unique_ptr<AdServices>(engine::World&)>;

std::unique_ptr<AdServices> make_ad_services(engine::World& world);
// An empty factory brings back the local stand-ins.
void set_ad_services_factory(AdServicesFactory factory);

} // namespace game
