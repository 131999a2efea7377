// What every scene shares: the run's counters, the ads manager with its local stand-ins, and the
// two pulse effects. Small stages built in code, plus the real menu where the set-up across loads
// matters.
#include "engine/camera.hpp"
#include "engine/collider.hpp"
#include "engine/sprite.hpp"
#include "engine/text.hpp"
#include "game/effects/pulse_effects.hpp"
#include "game/run.hpp"
#include "game/services/ad_card.hpp"
#include "game/services/ad_stage.hpp"
#include "game/services/local_ads.hpp"
#include "game/services/store_links.hpp"
#include "game/shared/ads_manager.hpp"
#include "game/shared/game_manager.hpp"
#include "tests/support/fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

using game::AccountName;
using game::AdStage;
using game::AMPosition;
using game::ZevAdsManager;
using testing_support::Fixture;

namespace {

// A stage with a camera and one ads manager, set up by its first frame.
struct AdsStage : Fixture {
    // Bound while the stage is being constructed. The base fixture is built first, so the world
    // already exists when make() adds the component to it.
    ZevAdsManager& manager;

    explicit AdsStage(AMPosition position = AMPosition::Bottom, AccountName account = AccountName::Wendrup,
                      std::string package = "com.example.game")
        : manager(make(position, account, std::move(package))) {}

    // Fills in the settings after the component is added but before any frame is stepped. That is
    // early enough, because the manager reads them in its first frame, so a test must step once
    // before it looks for any ad calls.
    ZevAdsManager& make(AMPosition position, AccountName account, std::string package) {
        world.create("camera").add<engine::Camera>();
        auto& m = world.create("ads").add<ZevAdsManager>();
        m.PSBannerID = "banner-unit";
        m.PSInterstitialID = "interstitial-unit";
        m.PSVideoID = "video-game";
        m.GooglePackage = std::move(package);
        m.BannerPosition = position;
        m.GameAccount = account;
        return m;
    }

    // The ad stage appears only once a manager has set the ads up, so call this after the first
    // step. Before that it throws, which fails the test with a message instead of following a null
    // pointer.
    AdStage& ads() {
        AdStage* s = AdStage::find_in(world);
        if (!s) throw engine::Missing("no ad stage");
        return *s;
    }
    // The names in the order the calls were made, repeats included, so a test can compare the
    // whole sequence at once.
    std::vector<std::string> sdk_calls() {
        std::vector<std::string> out;
        for (const auto& c : ads().calls) out.push_back(c.call);
        return out;
    }
    // One handle for each call of exactly this name, in call order. Comparing them tells whether
    // two calls reached the same ad or a replacement.
    std::vector<int> handles_of(const std::string& call) {
        std::vector<int> out;
        for (const auto& c : ads().calls)
            if (c.call == call) out.push_back(c.handle);
        return out;
    }
};

TEST(GameManager, OneInstanceForTheRunAndClearZeroesEveryCounter) {
    game::start_new_run();
    auto& gm = game::GameManager::Instance();
    EXPECT_EQ(&gm, &game::GameManager::Instance());
    int count = 0;
    // The table pairs each counter's name with a pointer to the member, so one loop covers them
    // all; a counter left out of the table would go unchecked here.
    for (const auto& c : game::GameManager::kCounters) {
        EXPECT_EQ(gm.*c.value, 0) << c.name << " at the start of a run";
        // Each counter gets its own value, 1, 2, 3 and so on, so none is zero when clear() is
        // called and a counter it skipped would show by its name.
        gm.*c.value = ++count;
    }
    gm.clear();
    for (const auto& c : game::GameManager::kCounters) EXPECT_EQ(gm.*c.value, 0) << c.name;
}

TEST(AdsManager, FirstStartSetsUpBannerInterstitialAndVideoInOrderWithChildDirectedRequests) {
    AdsStage s;
    s.step();
    EXPECT_TRUE(ZevAdsManager::FirstTimeFlag);
    // The class-level copies are what the static calls work from later, so they are checked apart
    // from the component's own fields.
    EXPECT_EQ(ZevAdsManager::AMBannerLoc, "banner-unit");
    EXPECT_EQ(ZevAdsManager::AMInterstitialLoc, "interstitial-unit");
    EXPECT_EQ(ZevAdsManager::AndroidVideoIDLoc, "video-game");
    EXPECT_EQ(ZevAdsManager::GooglePackageLoc, "com.example.game");
    EXPECT_EQ(ZevAdsManager::BannerPosLoc, "Bottom");
    EXPECT_EQ(ZevAdsManager::AccountNameLoc, "Wendrup");
    // The stage gives no Apple values, and the set-up leaves their copies empty.
    EXPECT_TRUE(ZevAdsManager::IOSVideoIDLoc.empty());
    EXPECT_TRUE(ZevAdsManager::AppleUrlLoc.empty());
    // All seven calls come within the first frame. The banner is asked to show in the same frame
    // as it starts to load; it becomes visible only later, when the load is done.
    const std::vector<std::string> expected{"banner.create",       "banner.load",       "banner.show",
                                            "interstitial.create", "interstitial.load", "video.supported",
                                            "video.initialize"};
    EXPECT_EQ(s.sdk_calls(), expected);
    const auto& calls = s.ads().calls;
    // Entries 0, 3 and 6 are the two creates and the video's initialize in the list above.
    EXPECT_EQ(calls[0].detail, "banner-unit bottom");
    EXPECT_EQ(calls[3].detail, "interstitial-unit");
    EXPECT_EQ(calls[6].detail, "video-game"); // test mode off
    for (const auto& c : calls) {
        // Only calls that carry an ad request are looked at; creating or showing an ad has none to
        // check.
        if (!c.request) continue;
        // Compared with an optional holding true, so a tag left unset fails just as a false one
        // does.
        EXPECT_EQ(c.request->tag_for_child_directed_treatment, std::optional<bool>(true)) << c.call;
        EXPECT_TRUE(c.request->test_devices.empty() && c.request->keywords.empty() && !c.request->birthday &&
                    !c.request->gender && c.request->extras.empty())
            << c.call << " carries more than the child-directed tag";
    }
    EXPECT_TRUE(ZevAdsManager::banner && ZevAdsManager::interstitial);
}

TEST(AdsManager, LaterStartsInTheRunDoNothingWhateverTheirSettings) {
    AdsStage s;
    s.step();
    // The second manager differs in package and banner position, so if its start were to take
    // effect it would show in the link below or in a second create.
    auto& second = s.world.create("ads2").add<ZevAdsManager>();
    second.GooglePackage = "com.other.game";
    second.BannerPosition = AMPosition::Top;
    s.step();
    EXPECT_EQ(s.ads().count("banner.create"), 1u);
    EXPECT_EQ(s.ads().count("interstitial.create"), 1u);
    ZevAdsManager::RateUs();
    // The link carries the first manager's package: the later start did not overwrite the
    // class-level copy.
    EXPECT_EQ(s.links(), std::vector<std::string>{"market://details?id=com.example.game"});
}

TEST(AdsManager, TheMenuLoadedTwiceSetsTheAdsUpOnce) {
    Fixture f;
    f.load_scene("menu.json");
    f.run_for(1);
    f.load_scene("menu.json");
    f.run_for(1);
    // Looked up after the second load, so the stage must be there in the new scene too. Each count
    // below would be 2 if the menu's own manager had set the ads up again.
    AdStage* ads = AdStage::find_in(f.world);
    ASSERT_TRUE(ads);
    EXPECT_EQ(ads->count("banner.create"), 1u);
    EXPECT_EQ(ads->count("interstitial.create"), 1u);
    EXPECT_EQ(ads->count("video.initialize"), 1u);
    // The banner survived the load and is still up.
    EXPECT_NE(f.world.find("ad_banner"), nullptr);
}

TEST(AdsManager, BannerSitsAcrossTheTopOrBottomOnceLoadedAndHidesAndShows) {
    struct Case {
        // The sign turns the bottom case into the top one, so a single formula checks both edges.
        // The value 7 names no position and is expected to behave as Bottom.
        AMPosition position;
        float sign;
    };
    for (Case c :
         {Case{AMPosition::Top, 1}, Case{AMPosition::Bottom, -1}, Case{static_cast<AMPosition>(7), -1}}) {
        SCOPED_TRACE(static_cast<int>(c.position));
        AdsStage s(c.position);
        s.step();
        EXPECT_EQ(s.world.find("ad_banner"), nullptr) << "shown before it has loaded";
        s.run_for(0.5);
        engine::Object* banner = s.world.find("ad_banner");
        ASSERT_NE(banner, nullptr);
        const auto& art = banner->require<engine::Sprite>();
        // It keeps to the screen's edge and width at every shape, the window resized under it.
        for (const engine::Vec2 screen : {engine::Vec2{1280, 720}, {1024, 768}, {2560, 1080}}) {
            s.platform.size = screen;
            s.step();
            // Half the width and height of the view at this screen, in stage units, worked out
            // apart from the banner's own code.
            const engine::Vec2 half = engine::fit_view(3, screen);
            EXPECT_NEAR(art.size.x, 2 * half.x, 1e-4) << screen.x;
            const float y = banner->transform().position().y;
            // The banner's outer edge must meet the view's edge. With a view reaching 3 units down
            // and a banner 1 high, its centre is at -2.5, and -2.5 * -1 + 0.5 gives 3.
            EXPECT_NEAR(y * c.sign + art.size.y / 2, half.y, 1e-4) << "not against the edge at " << screen.x;
        }
        EXPECT_TRUE(banner->overlay());

        ZevAdsManager::HideAdmob();
        // A hidden banner is not found by name at all, so the pointer taken earlier is not used
        // past this point.
        EXPECT_EQ(s.world.find("ad_banner"), nullptr);
        ZevAdsManager::VisibleAdmob();
        EXPECT_NE(s.world.find("ad_banner"), nullptr);
        // Hiding and showing again keeps the same banner: nothing is created or loaded a second
        // time.
        EXPECT_EQ(s.ads().count("banner.create"), 1u);
        EXPECT_EQ(s.ads().count("banner.load"), 1u);
        // That the ads are set up is remembered at class level and outlasts the world, so each
        // case needs a run of its own to be a first start.
        game::start_new_run();
    }
}

TEST(AdsManager, LoadMoreFunOpensThePublishersPageForEveryAccountAndNothingForAnUnknownOne) {
    struct Case {
        // Kept as a plain number so that values outside the enumeration, 7 and -1, can be cast in
        // and tried.
        int account;
        const char* url; // null: nothing opens
    };
    const Case cases[] = {{0, "market://search?q=pub:Pelko Vanta"},
                          {1, "market://search?q=pub:Mirab Tole"},
                          {2, "market://search?q=pub:Tavrim Ole"},
                          {3, "market://search?q=pub:Bruneska Pell"},
                          {4, "market://search?q=pub:Yembra Stol"},
                          {5, "market://search?q=pub:Gindal Orv"},
                          {6, "market://search?q=pub:Wendrup"},
                          {7, nullptr},
                          {-1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        AdsStage s(AMPosition::Bottom, static_cast<AccountName>(c.account));
        s.step();
        ZevAdsManager::LoadMoreFun();
        if (c.url)
            EXPECT_EQ(s.links(), std::vector<std::string>{c.url});
        else
            EXPECT_TRUE(s.links().empty());
        game::start_new_run();
    }
    // A name that the enumeration does not spell, however it got there.
    AdsStage s;
    s.step();
    // Written after the step, because the set-up stores the account's name and would replace it.
    // The lookup goes by exact spelling, so a small w is enough to match no account.
    ZevAdsManager::AccountNameLoc = "wendrup";
    ZevAdsManager::LoadMoreFun();
    EXPECT_TRUE(s.links().empty());
}

// A layout may give the account by name or by the number the ads code stores; a number the
// enumeration does not name is taken, and More games then opens nothing.
TEST(AdsManager, ALayoutGivesTheAccountByNameOrNumberAndMoreGamesOpensOnlyANamedOnesPage) {
    struct Case {
        const char* account; // as the layout writes it
        const char* url;     // null: nothing opens
    };
    // The quotes inside the first value make it a JSON string; the rest go in as bare numbers. The
    // last two are the ends of the 32-bit range, so a value far outside the enumeration must be
    // stored without trouble as well.
    const Case cases[] = {{"\"TavrimOle\"", "market://search?q=pub:Tavrim Ole"},
                          {"2", "market://search?q=pub:Tavrim Ole"},
                          {"6", "market://search?q=pub:Wendrup"},
                          {"7", nullptr},
                          {"-1", nullptr},
                          {"2147483647", nullptr},
                          {"-2147483648", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        Fixture f; // a new run
        // The raw string is cut open around the account so that it lands in the layout exactly as
        // written, with or without quotes. The button names its target and method as text, so the
        // tap below goes through the same binding as a real layout.
        f.load_layout(std::string(R"({"objects": [
            {"name": "camera", "components": [{"type": "Camera", "half_height": 3}]},
            {"name": "ads", "components": [{"type": "ZevAdsManager", "GameAccount": )") +
                      c.account + R"(}]},
            {"name": "more", "components": [{"type": "Sprite", "size": [1, 1]}, {"type": "BoxCollider", "size": [1, 1]},
                {"type": "Button", "target": "ads", "method": "LoadMoreFun"}]}]})");
        // The manager takes its settings in its first frame, so it has to run before the button
        // calls it.
        f.step();
        f.tap("more");
        if (c.url)
            EXPECT_EQ(f.links(), std::vector<std::string>{c.url});
        else
            EXPECT_TRUE(f.links().empty()) << f.links().front();
    }
}

TEST(AdsManager, RateUsOpensTheGamesPageEvenWithAnEmptyPackage) {
    AdsStage s(AMPosition::Bottom, AccountName::Wendrup, "");
    s.step();
    s.world.send(s.manager.object(), "RateUs"); // as a button bound in a layout calls it
    // An empty package is no reason to stay silent: the link opens with nothing after the equals
    // sign.
    EXPECT_EQ(s.links(), std::vector<std::string>{"market://details?id="});
}

TEST(AdsManager, StoreLinksShowALocalCardUnlessTheSystemIsToOpenThem) {
    for (const game::StoreLinks policy : {game::StoreLinks::LocalCard, game::StoreLinks::System}) {
        SCOPED_TRACE(policy == game::StoreLinks::System ? "system" : "local card");
        // Set before the stage is built. The policy belongs to the whole program and outlasts the
        // new run the fixture starts, which is why it is put back by hand after the loop.
        game::store_links() = policy;
        AdsStage s;
        s.step();
        ZevAdsManager::RateUs();
        s.step();
        // The links come from the trace, which notes the request under both policies; the
        // platform's own list below holds only what was really handed to the system.
        EXPECT_EQ(s.links(), std::vector<std::string>{"market://details?id=com.example.game"})
            << "traced either way";
        const bool card = policy == game::StoreLinks::LocalCard;
        EXPECT_EQ(s.platform.urls.size(), card ? 0u : 1u) << "a card opens no connection";
        EXPECT_EQ(s.ads().card_open(), card);
        if (card) {
            // The card must name the link it stands in for, so its label is searched for the full
            // address.
            EXPECT_NE(s.ads().card().require<game::AdCard>().label->require<engine::Text>().text.find(
                          "market://details?id=com.example.game"),
                      std::string::npos);
        }
        game::start_new_run();
    }
    game::store_links() = game::StoreLinks::LocalCard;
}

// There is a world but no manager in it. Every class-level call has to notice that nothing was set
// up and return, without making an ad stage on demand.
TEST(AdsManager, OperationsBeforeAnySetUpDoNothing) {
    Fixture f;
    ZevAdsManager::ShowAdmobInterstitial();
    ZevAdsManager::ShowVideoAd();
    ZevAdsManager::VisibleAdmob();
    ZevAdsManager::HideAdmob();
    ZevAdsManager::RateUs();
    ZevAdsManager::LoadMoreFun();
    ZevAdsManager::InitializeAdmobInterstitial();
    EXPECT_TRUE(f.links().empty());
    EXPECT_FALSE(ZevAdsManager::interstitial);
    EXPECT_EQ(AdStage::find_in(f.world), nullptr);
}

TEST(AdsManager, ShowVideoAdShowsOnlyTheVideoWhenReadyAndTheInterstitialOtherwise) {
    {
        AdsStage s;
        s.step(); // video initialised, not ready yet
        // After a single frame neither ad has loaded. The video is not ready, so the call falls
        // through to the interstitial, which counts the show but has nothing to put up.
        ZevAdsManager::ShowVideoAd();
        EXPECT_EQ(s.ads().count("video.show"), 0u);
        EXPECT_EQ(s.ads().count("interstitial.show"), 1u);
        EXPECT_EQ(s.world.modal(), nullptr) << "an interstitial that has not loaded shows nothing";

        s.run_for(0.6);
        ZevAdsManager::ShowVideoAd();
        EXPECT_EQ(s.ads().count("video.show"), 1u);
        // Still 1 from the call before: once the video is ready it is shown alone, and the
        // interstitial is not asked as well.
        EXPECT_EQ(s.ads().count("interstitial.show"), 1u);
        ASSERT_NE(s.world.modal(), nullptr);
        EXPECT_EQ(s.world.modal()->name(), "ad_card");
        game::start_new_run();
    }
    {
        AdsStage s;
        // This has to come after the stage is built, since the fixture resets the options, and
        // before the first step, in which the manager asks whether video is supported.
        game::local_ad_options().video_supported = false; // the fixture starts a run with defaults
        s.step();
        EXPECT_EQ(s.ads().count("video.initialize"), 0u) << "an unsupported service is not initialised";
        s.run_for(0.6);
        ZevAdsManager::ShowVideoAd();
        EXPECT_EQ(s.ads().count("video.show"), 0u);
        EXPECT_EQ(s.ads().count("interstitial.show"), 1u);
        ASSERT_NE(s.world.modal(), nullptr) << "the loaded interstitial covers the game";
    }
}

TEST(AdsManager, TwoInterstitialShowsGoToTheSameHandleAndAShownOneIsSpent) {
    AdsStage s;
    s.run_for(0.6);
    ZevAdsManager::ShowAdmobInterstitial();
    // Without a card there is no close button to tap, so the test stops here if the interstitial
    // did not open.
    ASSERT_NE(s.world.modal(), nullptr);
    s.tap("ad_close");
    EXPECT_EQ(s.world.modal(), nullptr);
    // The handle is still held after the card closes, so the call is made and recorded, but the ad
    // behind it has been used up and no card opens.
    ZevAdsManager::ShowAdmobInterstitial();
    EXPECT_EQ(s.world.modal(), nullptr) << "a spent interstitial showed again";
    const auto shows = s.handles_of("interstitial.show");
    ASSERT_EQ(shows.size(), 2u);
    EXPECT_EQ(shows[0], shows[1]);
    // One create in all, and its handle is the one both shows went to: showing an interstitial
    // does not by itself fetch another.
    EXPECT_EQ(s.handles_of("interstitial.create"), std::vector<int>{shows[0]});
}

TEST(AdsManager, ShowThenReplaceKeepsTheCardUpAndLoadsTheNewInterstitialAfterItCloses) {
    AdsStage s;
    s.run_for(0.6);
    ZevAdsManager::ShowAdmobInterstitial();
    // Asks for a replacement while the first one's card is still up. The new interstitial is
    // created at once, which the count of 2 shows, but the open card must not be taken down with
    // the old handle.
    ZevAdsManager::InitializeAdmobInterstitial();
    ASSERT_NE(s.world.modal(), nullptr) << "the replacement closed the card that was showing";
    EXPECT_EQ(s.ads().count("interstitial.create"), 2u);
    s.tap("ad_close");
    // The new interstitial gets its loading time after the card has closed; shown straight after
    // the tap, it could still be unloaded.
    s.run_for(0.6);
    ZevAdsManager::ShowAdmobInterstitial();
    EXPECT_NE(s.world.modal(), nullptr) << "the new interstitial did not load";
    const auto shows = s.handles_of("interstitial.show");
    ASSERT_EQ(shows.size(), 2u);
    // Different handles show that the second call reached the replacement and not the spent
    // interstitial.
    EXPECT_NE(shows[0], shows[1]);
}

TEST(AdsManager, AnOpenCardFreezesTheGameAndTakesAllInput) {
    AdsStage s;
    engine::Object& target = s.world.create("target");
    // A collider 20 units across, centred on the stage, would catch the tap below if the open card
    // let it through.
    target.add<engine::BoxCollider>().size = {20, 20};
    s.run_for(0.6);
    // A move of 5 units in one second, started just before the card opens, so no frame of it has
    // run when the game freezes.
    s.world.tweens().start(target, engine::TweenKind::Move, {.x = 5.f}, {.time = 1});
    ZevAdsManager::ShowVideoAd();
    const double frozen_at = s.world.time();
    s.tap("target");
    s.run_for(1);
    // Compared exactly: a second's worth of frames is stepped under the card and none of it may
    // count as game time.
    EXPECT_EQ(s.world.time(), frozen_at);
    EXPECT_EQ(target.transform().position().x, 0.f);
    EXPECT_EQ(s.world.held_object(), nullptr);

    s.tap("ad_close");
    EXPECT_EQ(s.world.modal(), nullptr);
    s.run_for(1);
    // The tween gets its full second only now and ends at 5. The time spent under the card is
    // neither lost from it nor made up in a leap.
    EXPECT_NEAR(target.transform().position().x, 5.f, 1e-4);
    // The next video is fetched after the first has been watched.
    ZevAdsManager::ShowVideoAd();
    EXPECT_EQ(s.ads().count("video.show"), 2u);
    EXPECT_NE(s.world.modal(), nullptr);
}

TEST(AdsManager, TheCardsCloseButtonWorksWhereverTheCameraLooks) {
    AdsStage s;
    engine::Object& camera = *s.world.find("camera");
    // The camera is moved away from the origin before the card opens. An overlay point at (2, 1)
    // is then at (9, 2) on the stage, so a card that ignored the camera would miss the press.
    camera.transform().set_position({7, 1, -10});
    s.run_for(0.6);
    ZevAdsManager::ShowVideoAd();
    ASSERT_NE(s.world.modal(), nullptr);
    // The card rides with the view: its button is where the view shows it.
    s.press_at(s.stage_pos("ad_close"));
    s.release();
    EXPECT_EQ(s.world.modal(), nullptr);
}

// The card's backdrop stretches to the screen; its picture keeps its own shape (the art's
// viewBox, 810 x 298) and stays inside the view.
TEST(AdsManager, TheCardCoversTheViewAndItsCloseButtonIsOnScreenAtEveryShape) {
    AdsStage s;
    s.run_for(0.6);
    ZevAdsManager::ShowVideoAd();
    for (const engine::Vec2 screen : {engine::Vec2{1024, 768}, {1280, 720}, {2560, 1080}}) {
        s.platform.size = screen;
        // The card is already open and the game frozen, yet one step must be enough to refit it to
        // the new screen.
        s.step();
        const engine::Vec2 half = engine::fit_view(3, screen);
        const engine::Vec2 card = s.obj("ad_card").require<engine::Sprite>().size;
        // The view reaches half.x to either side of its centre, so the backdrop needs at least
        // twice that to cover it.
        EXPECT_GE(card.x, 2 * half.x) << screen.x;
        EXPECT_GE(card.y, 2 * half.y) << screen.x;
        const engine::Vec2 at = s.world.world_to_screen(s.stage_pos("ad_close"));
        // Checked in pixels, after converting from the stage, so the button's centre must lie
        // strictly within the screen.
        EXPECT_TRUE(at.x > 0 && at.x < screen.x && at.y > 0 && at.y < screen.y) << screen.x;
        const engine::Vec2 picture = s.obj("ad_content").require<engine::Sprite>().size;
        EXPECT_NEAR(picture.x / picture.y, 810.f / 298.f, 0.01f) << screen.x;
        EXPECT_LT(picture.x, 2 * half.x) << screen.x;
        EXPECT_LT(picture.y, 2 * half.y) << screen.x;
    }
    // The tap comes at the widest screen, after two resizes, and shows that the button still works
    // where it was moved to.
    s.tap("ad_close");
    EXPECT_EQ(s.world.modal(), nullptr);
}

TEST(AdsManager, ClassLevelCallsAfterTheirWorldIsGoneDoNothing) {
    {
        AdsStage s;
        s.run_for(0.6);
        ZevAdsManager::ShowVideoAd(); // a card is open as its world goes
    }
    // Another world is there now, in which no ads manager has started: nothing may reach it.
    headless::Platform platform;
    // Built directly and not through the fixture, because the fixture starts a new run, and that
    // would clear the class-level state whose leftovers this test is about.
    engine::World other(platform);
    // Recording is on before the calls, so even a link or ad call that leaves no object behind
    // would show in the trace.
    other.trace().record(true);
    ZevAdsManager::ShowAdmobInterstitial();
    ZevAdsManager::InitializeAdmobInterstitial();
    ZevAdsManager::ShowVideoAd();
    ZevAdsManager::VisibleAdmob();
    ZevAdsManager::HideAdmob();
    ZevAdsManager::RateUs();
    ZevAdsManager::LoadMoreFun();
    // A frame is stepped so that work a call had merely put off would come out before the checks.
    other.step(testing_support::kStep);
    EXPECT_TRUE(platform.urls.empty());
    EXPECT_EQ(AdStage::find_in(other), nullptr);
    // The world began empty and has to stay so: no ad stage, banner or card may be made in it.
    EXPECT_EQ(other.object_count(), 0u);
    EXPECT_TRUE(other.trace().lines().empty());

    game::start_new_run();
    AdsStage fresh;
    fresh.step();
    EXPECT_EQ(fresh.ads().count("banner.create"), 1u) << "a new run sets the ads up again";
}

// --- pulse effects ---------------------------------------------------------------------------

// Each row puts one pulse effect on an object turned and scaled as given, and reads the object's
// x scale (a swell) or z turn (a rock) at the frames given; a rock never goes past its bound.
struct PulseCase {
    const char* label;
    // A function and not a type, since each row adds a different component to its object.
    std::function<void(engine::Object&)> add;
    engine::Vec3 scale, euler;
    bool rocks;
    // The frames must rise within a row, because the test only steps forward from one reading to
    // the next.
    std::vector<std::pair<int, float>> at; // frame, value
    float tolerance;
    float bound; // the largest turn either way while it rocks from level, 0 for none
};

TEST(PulseEffects, SwellAndRockAsTheirRowsSay) {
    const PulseCase cases[] = {
        // To 1.1 and back in half a second each way, for ever, leaving z alone.
        {"ScaleBtnEffect",
         [](engine::Object& o) { o.add<game::ScaleBtnEffect>(); },
         {1, 1, 2},
         {},
         false,
         {{30, 1.1f}, {60, 1.f}, {630, 1.1f}, {660, 1.f}},
         1e-4f,
         0},
        {"ScaleBtnEffect already at 1.1 stays put",
         [](engine::Object& o) { o.add<game::ScaleBtnEffect>(); },
         {1.1f, 1.1f, 1},
         {},
         false,
         {{1, 1.1f}, {45, 1.1f}, {90, 1.1f}},
         1e-5f,
         0},
        // 0.75 degrees a frame from +5; a swing of 10 degrees takes 13 1/3 frames.
        {"ButtonEffect",
         [](engine::Object& o) { o.add<game::ButtonEffect>(); },
         {1, 1, 1},
         {},
         true,
         {{1, 4.25f}, {12, -4.f}, {14, -4.5f}, {27, 4.75f}, {41, -4.25f}},
         1e-3f,
         5},
        // From its own turn of 20 up to 25, then down to -5 (30 degrees, 2/3 s) and back.
        {"ButtonEffect on a turned object",
         [](engine::Object& o) { o.add<game::ButtonEffect>(); },
         {1, 1, 1},
         {0, 0, 20},
         true,
         {{0, 20.f}, {1, 25.f - 45.f / 60}, {40, -5.f}, {80, 25.f}},
         0.1f,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Fixture s;
        engine::Object& o = s.world.create("o");
        // The pose is set before the effect is added, since a row's expected values start from the
        // object's own scale or turn.
        o.transform().set_local_scale(c.scale);
        o.transform().set_local_euler(c.euler);
        c.add(o);
        auto read = [&] { return c.rocks ? o.transform().euler().z : o.transform().local_scale().x; };
        // Counts on across a row's readings and is not reset: for 30 and then 60, thirty more
        // frames are stepped. A reading at frame 0 is taken before any step.
        int frame = 0;
        for (const auto& [when, want] : c.at) {
            for (; frame < when; ++frame) {
                s.step();
                // Tested after every frame and not just at the readings, so an overshoot at a
                // turning point between them is caught. The turned object has no bound because it
                // starts at 20, outside the 5 degrees either way.
                if (c.bound > 0) {
                    ASSERT_LE(std::abs(read()), c.bound + 1e-4f) << "frame " << frame + 1;
                }
            }
            // What is left of a frame at a turning point carries into the way back. At 0.75
            // degrees a frame, 14 frames cover 10.5 degrees: 10 down from 5 to -5 and 0.5 back up,
            // giving -4.5. By frame 27 it is 20.25, a full there and back plus 0.25, giving 4.75.
            EXPECT_NEAR(read(), want, c.tolerance) << "frame " << frame;
            // A swell must treat x and y alike and leave z as given; the first row starts z at 2
            // so that scaling all three axes, or setting z to 1, would show.
            if (!c.rocks) {
                EXPECT_NEAR(o.transform().local_scale().y, read(), 1e-5f) << "frame " << frame;
                EXPECT_EQ(o.transform().local_scale().z, c.scale.z) << "frame " << frame;
            }
        }
    }
}

} // namespace
