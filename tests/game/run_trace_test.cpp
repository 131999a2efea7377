// The whole run as the scripted child plays it, read from its trace and its frames: the
// full-screen ads each scene shows, and Next bouncing in on its curve in every scene.
#include "engine/easing.hpp"
#include "game/autoplay/autoplayer.hpp"
#include "tests/support/fixture.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using testing_support::Fixture;

namespace {

// Where Next was, frame by frame, from the frame its entrance was asked for to the scene's end.
struct Entrance {
    std::string layout;
    double asked = 0;
    float to = 0;
    std::vector<std::pair<double, float>> ys; // (game time, y)
    bool open = true;                         // its scene is still on
};

struct PlayedRun {
    Fixture f;
    std::vector<Entrance> entrances;

    // Plays from the menu to the finale and home.
    PlayedRun() {
        f.load_scene("menu.json");
        game::AutoPlayer child(f.world, [&](const engine::InputEvent& e) { f.platform.push(e); });
        std::size_t read = 0;
        for (long frame = 0; frame < 60L * 60 * 15 && !child.finished(); ++frame) {
            child.tick();
            f.step();
            const auto& lines = f.world.trace().lines();
            for (; read < lines.size(); ++read) {
                const nlohmann::json e = nlohmann::json::parse(lines[read]);
                if (e["ev"] == "tween" && e["object"] == "next" && e["kind"] == "move")
                    entrances.push_back({layout(), e["t"], e["to"][1], {}});
                if (e["ev"] == "scene" && !entrances.empty()) entrances.back().open = false;
            }
            if (!entrances.empty() && entrances.back().open && f.world.find("next"))
                entrances.back().ys.emplace_back(f.time(), f.pos("next").y);
        }
        EXPECT_TRUE(child.finished()) << "stuck in " << layout();
    }
    std::string layout() const { return f.scene(); }
};

} // namespace

// The full-screen ads the child sees: the interstitial as scene 1 begins and at the finale's end,
// and the video ad at the end of scene 4's first part; no other scene shows one.
TEST(RunTrace, EachSceneShowsItsOwnFullScreenAdsAndNoOthers) {
    PlayedRun run;
    std::map<std::string, std::map<std::string, int>> shown; // layout -> ad -> times
    std::string layout;
    for (const std::string& line : run.f.world.trace().lines()) {
        const nlohmann::json e = nlohmann::json::parse(line);
        if (e["ev"] == "scene") {
            layout = run.f.world.scene_names().at(e["index"].get<std::size_t>());
            shown[layout];
        }
        const std::string sdk = e.value("sdk", "");
        if (sdk == "interstitial.show" || sdk == "video.show") ++shown[layout][sdk];
    }
    // None in any scene of the table but these three, so that a scene added shows none.
    std::map<std::string, std::map<std::string, int>> expected;
    for (const std::string& scene : run.f.scenes()) expected[scene];
    expected["scene1a.json"] = {{"interstitial.show", 1}};
    expected["scene4a.json"] = {{"video.show", 1}};
    expected["scene5b.json"] = {{"interstitial.show", 1}};
    EXPECT_EQ(shown, expected);
}

// In every scene with Next, it waits below the stage and, a second after it is asked for, bounces
// up towards its place on the out-bounce curve of 2.1 s (the child presses it as soon as it can,
// before it lands).
TEST(RunTrace, NextBouncesInOnItsCurveInEveryScene) {
    PlayedRun run;
    ASSERT_EQ(run.entrances.size(), run.f.world.scene_names().size() - 2)
        << "all but the menu and the finale";
    constexpr double kDelay = 1, kTime = 2.1;
    for (const Entrance& e : run.entrances) {
        SCOPED_TRACE(e.layout);
        ASSERT_GT(e.ys.size(), 10u);
        const float from = e.ys.front().second;
        // The frame it set off is not known to the step: fit the start within a frame of the delay.
        double best = 1e9;
        for (int k = -60; k <= 60; ++k) {
            const double start = e.asked + kDelay + k / 3600.0;
            double worst = 0;
            for (const auto& [t, y] : e.ys) {
                if (t > start + kTime + 0.05) break;
                const double p = std::clamp((t - start) / kTime, 0.0, 1.0);
                const double curve =
                    from + (e.to - from) * engine::ease(engine::Ease::OutBounce, static_cast<float>(p));
                worst = std::max(worst, std::abs(y - curve));
            }
            best = std::min(best, worst);
        }
        EXPECT_LT(best, 1e-3) << "farthest from the out-bounce curve";
        EXPECT_GT(e.ys.back().first, e.asked + kDelay + 0.3) << "Next was seen on its way";
    }
}
