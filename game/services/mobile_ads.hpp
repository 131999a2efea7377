// The mobile ads SDK as the game sees it: banners and interstitials made from an ad unit id.
// Whether a show on an ad that has not loaded does anything is the implementation's affair.
#pragma once

#include "game/services/ad_request.hpp"

#include <memory>
#include <string>

namespace game {

enum class AdSize { SmartBanner }; // the full width of the screen
enum class AdPosition { Top, Bottom };

class BannerView {
  public:
    virtual ~BannerView() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
};

class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual void show() = 0;
};

class MobileAds {
  public:
    virtual ~MobileAds() = default;
    virtual std::unique_ptr<BannerView> create_banner(const std::string& unit_id, AdSize size,
                                                      AdPosition position) = 0;
    virtual std::unique_ptr<InterstitialAd> create_interstitial(const std::string& unit_id) = 0;
};

} // namespace game
