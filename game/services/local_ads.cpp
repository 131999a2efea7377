// The local stand-ins. Each handle keeps a link to the world it draws in; once that world is
// gone every call does nothing, so class-level handles that outlive a world stay harmless.
#include "game/services/local_ads.hpp"

#include "engine/world.hpp"
#include "game/services/ad_stage.hpp"

#include <limits>

namespace game {

namespace {
// Simulates the ad services on the world's clock: a load records the game time at which an ad
// counts as loaded, and interstitial and video shows test that time before opening a card on the
// AdStage. LocalAdServices is the root: it lends its one video service by reference and gives out
// banners and interstitials as objects the caller owns, each with its own copy of the StageLink.
// While the stage exists, calls on these ads are noted on it before any test can refuse them, so
// the notes also show requests that had no effect.
constexpr double kNever = std::numeric_limits<double>::infinity();

// One set for the whole process. load_seconds is read afresh at each load, so a change to it also
// affects ads that already exist.
LocalAdOptions& options() {
    static LocalAdOptions o;
    return o;
}

// The stage, or null once its world is gone.
struct StageLink {
    engine::Handle<AdStage> stage;

    explicit StageLink(engine::World& w) : stage(&AdStage::in(w)) {}
    AdStage* get() const { return stage.get(); }
};

class LocalBanner : public BannerView {
  public:
    // Needs a live stage, which it uses untested; create_banner checks the link first.
    LocalBanner(StageLink link, const std::string& unit_id, AdPosition position) : link_(std::move(link)) {
        AdStage* stage = link_.get();
        handle_ = stage->next_handle();
        object_ = stage->make_banner(position == AdPosition::Top).ref();
        stage->note(
            {"banner.create", handle_, unit_id + (position == AdPosition::Top ? " top" : " bottom"), {}});
    }
    ~LocalBanner() override {
        // The object can be gone while the stage still lives, so both are tested before destroying
        // it.
        if (link_.get())
            if (engine::Object* o = object_.get()) o->world().destroy(*o);
    }
    void load(const AdRequest& request) override {
        AdStage* stage = link_.get();
        if (!stage) return;
        stage->note({"banner.load", handle_, {}, request});
        // With the default 0.5 seconds, a load at game time 12 gives the stage 12.5.
        if (engine::Object* o = object_.get())
            stage->set_banner_loads_at(*o, stage->world().time() + options().load_seconds);
    }
    void show() override { set_shown("banner.show", true); }
    void hide() override { set_shown("banner.hide", false); }

  private:
    void set_shown(const char* call, bool shown) {
        AdStage* stage = link_.get();
        if (!stage) return;
        stage->note({call, handle_, {}, {}});
        if (engine::Object* o = object_.get()) stage->set_banner_shown(*o, shown);
    }

    StageLink link_;
    int handle_ = 0;
    engine::Ref object_;
};

// Shows once, like the SDK's interstitial: a spent one needs a new ad to show again.
class LocalInterstitial : public InterstitialAd {
  public:
    LocalInterstitial(StageLink link, const std::string& unit_id) : link_(std::move(link)) {
        AdStage* stage = link_.get();
        handle_ = stage->next_handle();
        stage->note({"interstitial.create", handle_, unit_id, {}});
    }
    void load(const AdRequest& request) override {
        AdStage* stage = link_.get();
        if (!stage) return;
        stage->note({"interstitial.load", handle_, {}, request});
        // A second load restarts the wait: loads at 10 and 10.3 leave the ad ready at 10.8, not
        // 10.5. It does not clear spent_, so a shown ad stays unusable.
        ready_at_ = stage->world().time() + options().load_seconds;
    }
    void show() override {
        AdStage* stage = link_.get();
        if (!stage) return;
        stage->note({"interstitial.show", handle_, {}, {}});
        // spent_ is set only after these tests pass, so a show that comes too early or under an
        // open card does not use up the ad.
        if (spent_ || stage->world().time() < ready_at_ || stage->card_open()) return;
        spent_ = true;
        stage->open_card("ad.card", {}, {});
    }

  private:
    StageLink link_;
    int handle_ = 0;
    // Infinity keeps the time test in show() failing until a load sets a real time.
    double ready_at_ = kNever;
    bool spent_ = false;
};

class LocalVideoAds : public VideoAds {
  public:
    // Support is copied here, so changing the option later affects only services made afterwards.
    explicit LocalVideoAds(StageLink link) : link_(std::move(link)), supported_(options().video_supported) {}
    bool supported() override {
        if (AdStage* stage = link_.get()) stage->note({"video.supported", 0, supported_ ? "yes" : "no", {}});
        return supported_;
    }
    void initialize(const std::string& game_id, bool test_mode) override {
        AdStage* stage = link_.get();
        if (!stage) return;
        stage->note({"video.initialize", 0, game_id + (test_mode ? " test" : ""), {}});
        // Without support the ready time stays infinite, so ready() answers false and show() opens
        // nothing.
        if (!supported_) return;
        *ready_at_ = stage->world().time() + options().load_seconds;
    }
    bool ready() override {
        AdStage* stage = link_.get();
        if (!stage) return false;
        // An open card makes even a loaded video unready.
        const bool ready = stage->world().time() >= *ready_at_ && !stage->card_open();
        stage->note({"video.ready", 0, ready ? "yes" : "no", {}});
        return ready;
    }
    void show() override {
        AdStage* stage = link_.get();
        if (!stage) return;
        stage->note({"video.show", 0, {}, {}});
        // Repeats the tests of ready(), for callers that did not ask. The time then goes back to
        // infinity before the card opens, so no second video can start until the callback below
        // sets a new one.
        if (stage->world().time() < *ready_at_ || stage->card_open()) return;
        *ready_at_ = kNever;
        // The next video is fetched once this one has been watched. The card may close after
        // the service itself is gone (a new run), so it holds the readiness, not the service.
        stage->open_card("ad.video", {}, [ready_at = ready_at_, link = link_] {
            // A card closed at game time 40 makes the next video ready at 40.5 with the default
            // delay. If the stage has gone by then, nothing is scheduled.
            if (AdStage* s = link.get()) *ready_at = s->world().time() + options().load_seconds;
        });
    }

  private:
    StageLink link_;
    bool supported_;
    std::shared_ptr<double> ready_at_ = std::make_shared<double>(kNever);
};

class LocalAdServices : public AdServices, public MobileAds {
  public:
    explicit LocalAdServices(engine::World& world) : link_(world), video_(link_) {}
    MobileAds& mobile_ads() override { return *this; }
    VideoAds& video_ads() override { return video_; }

    std::unique_ptr<BannerView> create_banner(const std::string& unit_id, AdSize,
                                              AdPosition position) override {
        // The banner's constructor needs the stage, so a lost world gives null here and callers
        // must test for it. The size is ignored.
        if (!link_.get()) return nullptr;
        return std::make_unique<LocalBanner>(link_, unit_id, position);
    }
    std::unique_ptr<InterstitialAd> create_interstitial(const std::string& unit_id) override {
        if (!link_.get()) return nullptr;
        return std::make_unique<LocalInterstitial>(link_, unit_id);
    }

  private:
    // Must stay declared before video_, which is initialised from it: members are built in
    // declaration order.
    StageLink link_;
    LocalVideoAds video_;
};
} // namespace

LocalAdOptions& local_ad_options() {
    return options();
}

std::unique_ptr<AdServices> make_local_ad_services(engine::World& world) {
    return std::make_unique<LocalAdServices>(world);
}

} // namespace game
