// The local stand-ins for the ads SDK and the video-ads service, used on the desktop and in
// tests. Nothing goes to a network: an ad "loads" after a short stretch of game time and shows as
// a placeholder drawn by the AdStage.
#pragma once

#include "game/services/ad_services.hpp"

namespace engine {
class World;
}

namespace game {

struct LocalAdOptions {
    bool video_supported = true;
    float load_seconds = 0.5f; // game time from a load (or initialise) to ready
};

// The options the next stand-ins are made with; tests change them before the ads are set up.
LocalAdOptions& local_ad_options();
// Back to the local stand-ins with their default options.
void reset_ad_services();

std::unique_ptr<AdServices> make_local_ad_services(engine::World& world);

} // namespace game
