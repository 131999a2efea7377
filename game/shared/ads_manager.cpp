// ZevAdsManager: the set-up at the first start of the run and the class-level operations. Before
// the set-up there are no handles and no world, so every operation does nothing.
#include "game/shared/ads_manager.hpp"

#include "game/shared/grownups.hpp"
#include "game/shared/settings.hpp"

#include "engine/world.hpp"
#include "game/services/store_links.hpp"

#include <array>
#include <string_view>

namespace game {

namespace {
// Copies the first started instance's settings into class-level state, builds the run's ad
// services from them, and serves later requests through static operations. start() runs the same
// initialise functions that can be called again afterwards, so those read the copied strings and
// never the instance. Each operation traces itself while the anchor lives, then acts only if the
// handle or world it needs is there. Store addresses leave through open_link, and forget_run()
// empties the state so that another instance can set up.
struct Account {
    std::string_view name;
    std::string_view url;
};

// In the order of the enumeration's values, 0 to 6: LoadMoreFun takes the first equal name.
constexpr std::array<Account, 7> kAccounts{{
    {"PelkoVanta", "market://search?q=pub:Pelko Vanta"},
    {"MirabTole", "market://search?q=pub:Mirab Tole"},
    {"TavrimOle", "market://search?q=pub:Tavrim Ole"},
    {"BruneskaPell", "market://search?q=pub:Bruneska Pell"},
    {"YembraStol", "market://search?q=pub:Yembra Stol"},
    {"GindalOrv", "market://search?q=pub:Gindal Orv"},
    {"Wendrup", "market://search?q=pub:Wendrup"},
}};

// Pairs each name with its index, so "Wendrup" maps to 6. The table must therefore keep the order
// of AccountName.
std::vector<std::pair<std::string, int>> account_values() {
    std::vector<std::pair<std::string, int>> v;
    for (std::size_t i = 0; i < kAccounts.size(); ++i) v.emplace_back(kAccounts[i].name, static_cast<int>(i));
    return v;
}
} // namespace

std::string name_of(AMPosition value) {
    switch (value) {
    case AMPosition::Top:
        return "Top";
    case AMPosition::Bottom:
        return "Bottom";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::string name_of(AccountName value) {
    const auto i = static_cast<std::int32_t>(value);
    // Both ends are checked before indexing, as the value may be any 32-bit number. A value of 7
    // gives "7", which matches no account in LoadMoreFun.
    if (i >= 0 && i < static_cast<std::int32_t>(kAccounts.size()))
        return std::string(kAccounts[static_cast<std::size_t>(i)].name);
    return std::to_string(i);
}

// The names here are the keys that layouts use, so renaming one breaks its binding. by_name wraps
// each static operation in a member function, the form in which the methods are registered.
void ZevAdsManager::describe(engine::Reflect<ZevAdsManager>& r) {
    r.field("PSBannerID", &ZevAdsManager::PSBannerID)
        .field("PSInterstitialID", &ZevAdsManager::PSInterstitialID)
        .field("PSVideoID", &ZevAdsManager::PSVideoID)
        .field("GooglePackage", &ZevAdsManager::GooglePackage)
        .enum_field("BannerPosition", &ZevAdsManager::BannerPosition, {{"Top", 0}, {"Bottom", 1}})
        .enum_field("GameAccount", &ZevAdsManager::GameAccount, account_values())
        .field("APBannerID", &ZevAdsManager::APBannerID)
        .field("APInterstitialID", &ZevAdsManager::APInterstitialID)
        .field("APVideoID", &ZevAdsManager::APVideoID)
        .field("AppleURL", &ZevAdsManager::AppleURL)
        .field("IOSBannerTest", &ZevAdsManager::IOSBannerTest);
    // The class-level operations that a button in a layout may be bound to.
    r.method("VisibleAdmob", &ZevAdsManager::by_name<&ZevAdsManager::VisibleAdmob>)
        .method("HideAdmob", &ZevAdsManager::by_name<&ZevAdsManager::HideAdmob>)
        .method("RateUs", &ZevAdsManager::by_name<&ZevAdsManager::RateUs>)
        .method("LoadMoreFun", &ZevAdsManager::by_name<&ZevAdsManager::LoadMoreFun>)
        .method("ShowVideoAd", &ZevAdsManager::by_name<&ZevAdsManager::ShowVideoAd>)
        .method("ShowAdmobInterstitial", &ZevAdsManager::by_name<&ZevAdsManager::ShowAdmobInterstitial>)
        .method("InitializeAdmobInterstitial",
                &ZevAdsManager::by_name<&ZevAdsManager::InitializeAdmobInterstitial>);
}

void ZevAdsManager::start() {
    if (FirstTimeFlag) return;
    // Set before the work below, and cleared only by forget_run(), so a later instance changes
    // nothing even if its settings differ.
    FirstTimeFlag = true;
    BannerPosLoc = name_of(BannerPosition);
    AccountNameLoc = name_of(GameAccount);
    AMBannerLoc = PSBannerID;
    AMInterstitialLoc = PSInterstitialID;
    AndroidVideoIDLoc = PSVideoID;
    GooglePackageLoc = GooglePackage;

    // The run's world: an anchor kept across loads goes only when the world itself does.
    engine::World& w = world();
    engine::Object& anchor = w.create(kAnchorName);
    w.keep_across_loads(anchor);
    world_anchor = anchor.ref();
    services = make_ad_services(w);

    // These come last because they read the copied strings, the anchor and the services: without
    // services each returns early, and without the anchor nothing is traced.
    InitializeAdmobBanner();
    InitializeAdmobInterstitial();
    InitializeVideoAds();
}

// Returns null once the anchor is gone. Callers that only want the trace ignore the result; the
// store operations use it as their world.
engine::World* ZevAdsManager::traced(const char* operation) {
    engine::Object* anchor = world_anchor.get();
    engine::World* w = anchor ? &anchor->world() : nullptr;
    if (w) w->trace().event("ad").str("call", operation);
    return w;
}

AdRequest ZevAdsManager::createAdRequest() {
    AdRequest request;
    request.tag_for_child_directed_treatment = true;
    return request;
}

void ZevAdsManager::InitializeAdmobBanner() {
    traced("InitializeAdmobBanner");
    if (!services) return;
    // Anything but "Top" means the bottom, including the digits name_of gives for a value outside
    // the enumeration.
    const AdPosition position = BannerPosLoc == "Top" ? AdPosition::Top : AdPosition::Bottom;
    // The new banner is made before the assignment releases the old one. A null result also drops
    // the old one.
    banner = services->mobile_ads().create_banner(AMBannerLoc, AdSize::SmartBanner, position);
    if (!banner) return;
    banner->load(createAdRequest());
    banner->show();
}

void ZevAdsManager::InitializeAdmobInterstitial() {
    traced("InitializeAdmobInterstitial");
    if (!services) return;
    // Replaces the current ad, shown or not. Local interstitials show only once, so this must be
    // called again before another can appear.
    interstitial = services->mobile_ads().create_interstitial(AMInterstitialLoc);
    if (interstitial) interstitial->load(createAdRequest());
}

void ZevAdsManager::InitializeVideoAds() {
    traced("InitializeVideoAds");
    if (!services) return;
    VideoAds& video = services->video_ads();
    // An unsupported service is never initialised, and ShowVideoAd then relies on its ready()
    // answering false.
    if (video.supported()) video.initialize(AndroidVideoIDLoc, false);
}

void ZevAdsManager::ShowAdmobInterstitial() {
    traced("ShowAdmobInterstitial");
    if (interstitial) interstitial->show();
}

void ZevAdsManager::ShowVideoAd() {
    traced("ShowVideoAd");
    // Falls back to the interstitial when there are no services or no video is ready; the trace
    // then holds both operation names.
    if (services && services->video_ads().ready())
        services->video_ads().show();
    else
        ShowAdmobInterstitial();
}

void ZevAdsManager::VisibleAdmob() {
    traced("VisibleAdmob");
    if (banner) banner->show();
}

void ZevAdsManager::HideAdmob() {
    traced("HideAdmob");
    if (banner) banner->hide();
}

void ZevAdsManager::RateUs() {
    if (engine::World* w = traced("RateUs")) open_link(*w, "market://details?id=" + GooglePackageLoc);
}

void ZevAdsManager::LoadMoreFun() {
    engine::World* w = traced("LoadMoreFun");
    if (!w) return;
    // An unmatched name, such as the empty one after forget_run(), opens nothing.
    for (const Account& a : kAccounts)
        if (AccountNameLoc == a.name) {
            open_link(*w, std::string(a.url));
            return;
        }
}

// Every way out to the store passes here: when the grown-ups asked for it, the gate goes first.
void ZevAdsManager::open_link(engine::World& world, const std::string& url) {
    if (!Settings::Instance().choices().link_gate) {
        open_store_link(world, url);
        return;
    }
    // The address is copied into the callback because RateUs and LoadMoreFun pass temporaries,
    // which would be gone if the answer came after this call returned. The world is held by
    // reference, so it must still exist when the callback runs.
    GrownUpsGate::ask(world, [&world, url] { open_store_link(world, url); });
}

// Clears the strings along with the handles, so nothing from the old run reaches the next set-up.
// Resetting a local banner also destroys its object if the world still exists; for the anchor only
// the reference is dropped.
void ZevAdsManager::forget_run() {
    AMBannerLoc.clear();
    AMInterstitialLoc.clear();
    AndroidVideoIDLoc.clear();
    IOSVideoIDLoc.clear();
    AppleUrlLoc.clear();
    BannerPosLoc.clear();
    GooglePackageLoc.clear();
    AccountNameLoc.clear();
    BannerTestLoc = false;
    FirstTimeFlag = false;
    banner.reset();
    interstitial.reset();
    services.reset();
    world_anchor = {};
}

} // namespace game
