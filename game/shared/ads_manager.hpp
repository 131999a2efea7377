// ZevAdsManager: the game's one point of contact with the ads services and the app store. The first
// instance to start in a run copies its settings into class-level state and sets the ads up; after
// that the scenes call the class-level operations directly, and later instances do nothing.
#pragma once

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/reflect.hpp"
#include "game/services/ad_request.hpp"
#include "game/services/ad_services.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace game {

enum class AMPosition : std::int32_t { Top = 0, Bottom = 1 };

enum class AccountName : std::int32_t {
    PelkoVanta = 0,
    MirabTole = 1,
    TavrimOle = 2,
    BruneskaPell = 3,
    YembraStol = 4,
    GindalOrv = 5,
    Wendrup = 6,
};

// The value's name as the enumeration spells it; a number outside it gives its decimal digits.
std::string name_of(AMPosition value);
std::string name_of(AccountName value);

class ZevAdsManager : public engine::Component {
  public:
    static constexpr std::string_view type_name = "ZevAdsManager";
    // The object the set-up makes to keep the run's ad services.
    static constexpr const char* kAnchorName = "ads_world";
    static void describe(engine::Reflect<ZevAdsManager>& r);

    void start() override;

    // --- settings, from the layout --------------------------------------------------------
    std::string PSBannerID;
    std::string PSInterstitialID;
    std::string PSVideoID;
    std::string GooglePackage;
    AMPosition BannerPosition = AMPosition::Top;
    AccountName GameAccount = AccountName::PelkoVanta;
    // The iOS settings are layout data only: no build of this game reads them.
    std::string APBannerID;
    std::string APInterstitialID;
    std::string APVideoID;
    std::string AppleURL;
    bool IOSBannerTest = false;

    // --- class-level operations ------------------------------------------------------------
    static void InitializeAdmobInterstitial();
    void InitializeVideoAds();
    static void ShowAdmobInterstitial();
    static void ShowVideoAd();
    static void VisibleAdmob();
    static void HideAdmob();
    static void RateUs();
    static void LoadMoreFun();

    // --- class-level state, for the whole run -----------------------------------------------
    static inline std::string AMBannerLoc;
    static inline std::string AMInterstitialLoc;
    static inline std::string AndroidVideoIDLoc;
    static inline std::string IOSVideoIDLoc;
    static inline std::string AppleUrlLoc;
    static inline std::string BannerPosLoc;
    static inline std::string GooglePackageLoc;
    static inline std::string AccountNameLoc;
    static inline bool BannerTestLoc = false;
    static inline bool FirstTimeFlag = false;
    static inline std::unique_ptr<BannerView> banner;
    static inline std::unique_ptr<InterstitialAd> interstitial;

    // Forgets the run: the next instance to start sets the ads up again. For a new run and tests.
    static void forget_run();

  private:
    static void InitializeAdmobBanner();
    static AdRequest createAdRequest();
    // Traces the operation; the world is the one the ads were set up in, if it is still there.
    static engine::World* traced(const char* operation);
    static void open_link(engine::World& world, const std::string& url);
    template <void (*Op)()> void by_name() { Op(); }

    // Where the ads came from and the world that opens the store links.
    static inline std::unique_ptr<AdServices> services;
    static inline engine::Ref world_anchor; // empty once the run's world is gone
};

} // namespace game
