// AdStage: what the local ad stand-ins show and remember. It sits on a layer kept across scene
// loads and drawn over the view: the placeholder banners and the one full-screen card that an
// interstitial or a video ad opens. Every call made to the stand-ins is recorded here and traced.
#pragma once

#include "engine/component.hpp"
#include "game/services/ad_request.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct AdCall {
    std::string call;                 // "banner.create", "interstitial.show", "video.ready", ...
    int handle = 0;                   // the banner or interstitial it went to; 0 for the video service
    std::string detail;               // unit id, game id or position, where the call has one
    std::optional<AdRequest> request; // the request of a load
};

class AdStage : public engine::Component {
  public:
    static constexpr std::string_view type_name = "AdStage";
    static constexpr const char* kLayerName = "ad_layer";
    static constexpr float kBannerHeight = 0.5f; // about a phone's smart banner in a 6-unit-high view
    // The objects the stage makes on its layer.
    static constexpr const char *kCardName = "ad_card", *kLabelName = "ad_label", *kCloseName = "ad_close",
                                *kContentName = "ad_content", *kStoreName = "store_content",
                                *kBannerName = "ad_banner";

    // The stage of this world's ad layer, made on first use.
    static AdStage& in(engine::World& world);
    // The stage if the layer exists; tests read the record through it.
    static AdStage* find_in(const engine::World& world);

    void awake() override;
    void update(float dt) override;
    // Until a banner shown but still loading comes in.
    double quiet_for() const override;

    void note(AdCall call);
    int next_handle() { return ++handles_; }
    std::vector<AdCall> calls;
    std::size_t count(std::string_view call) const;

    // A placeholder banner across the full width of the view, at its top or bottom.
    engine::Object& make_banner(bool top);
    void set_banner_shown(engine::Object& banner, bool shown);
    void set_banner_loads_at(engine::Object& banner, double time);

    // The full-screen card: it covers the view and takes all input until its close button is
    // tapped, and the game stands still meanwhile. A card already open is left as it is. Its
    // words are the language table's for `key`, with `arg` in place of "{}". An ad shows the ad's
    // picture; a store link the store's.
    enum class Picture { Ad, Store };
    bool card_open() const;
    void open_card(const std::string& key, const std::string& arg, std::function<void()> on_close,
                   Picture picture = Picture::Ad);
    engine::Object& card() const { return *card_; }

  private:
    void place_banner(engine::Object& banner) const;

    engine::Ref card_;
    int handles_ = 0;
};

} // namespace game
