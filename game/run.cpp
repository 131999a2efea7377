// Clears every piece of class-level state the game keeps for a run.
#include "game/run.hpp"

#include "game/services/ad_stage.hpp"
#include "game/services/local_ads.hpp"
#include "game/shared/ads_manager.hpp"
#include "game/shared/game_manager.hpp"

namespace game {

void start_new_run() {
    GameManager::Instance().clear();
    ZevAdsManager::forget_run();
    reset_ad_services();
}

// Counters are read through the member pointers in kCounters, so one added to that table appears
// in the dump with no change here. Names serve as JSON keys and must differ.
nlohmann::json dump_sections() {
    const GameManager& gm = GameManager::Instance();
    nlohmann::json counters = nlohmann::json::object();
    for (const GameManager::Counter& c : GameManager::kCounters) counters[c.name] = gm.*c.value;
    return {{"GameManager", std::move(counters)}};
}

// Built from the owners' constants, so a renamed object follows by itself.
std::vector<std::string> names_made_at_run_time() {
    return {ZevAdsManager::kAnchorName, AdStage::kLayerName, AdStage::kCardName,
            AdStage::kLabelName,        AdStage::kCloseName, AdStage::kBannerName};
}

} // namespace game
