// The monkey: on every scene of the build table, random presses, moves, releases, Back and bursts
// of several of them in one frame, for a minute of game time; then the scripted child must still
// play from wherever the monkey left the game to the finale and home. Nothing a hand can do
// crashes the game or leaves it where the story cannot go on.
#include "engine/build_table.hpp"
#include "engine/button.hpp"
#include "game/autoplay/autoplayer.hpp"
#include "tests/support/fixture.hpp"

#include <gtest/gtest.h>

#include <random>

using engine::InputEvent;
using testing_support::Fixture;

namespace {

constexpr double kMonkeySeconds = 60;

struct Monkey {
    std::mt19937 rng;
    headless::Platform& platform;
    bool down = false;

    engine::Vec2 anywhere() {
        std::uniform_real_distribution<float> x(0, platform.size.x), y(0, platform.size.y);
        return {x(rng), y(rng)};
    }
    void one() {
        switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
        case 0:
        case 1:
        case 2:
            platform.push({InputEvent::Kind::PointerDown, anywhere(), 0});
            down = true;
            break;
        case 3:
        case 4:
        case 5:
            platform.push({InputEvent::Kind::PointerMove, anywhere(), 0});
            break;
        case 6:
        case 7:
            platform.push({InputEvent::Kind::PointerUp, anywhere(), 0});
            down = false;
            break;
        case 8:
            platform.push({InputEvent::Kind::BackDown, {}, 0});
            platform.push({InputEvent::Kind::BackUp, {}, 0});
            break;
        default: // a second finger: the game must ignore it
            platform.push({InputEvent::Kind::PointerDown, anywhere(), 1});
            platform.push({InputEvent::Kind::PointerUp, anywhere(), 1});
        }
    }
    // Most frames nothing; some one event; a few a burst of several in the same frame.
    void frame() {
        const int roll = std::uniform_int_distribution<int>(0, 99)(rng);
        const int events = roll < 80 ? 0 : roll < 95 ? 1 : std::uniform_int_distribution<int>(2, 6)(rng);
        for (int i = 0; i < events; ++i) one();
    }
};

struct MonkeyRun : ::testing::TestWithParam<std::string> {};

// Each scene's hands by its name, so that a scene put before it leaves them as they were.
unsigned of_name(const std::string& layout) {
    unsigned h = 0;
    for (const char c : layout) h = h * 31 + static_cast<unsigned char>(c);
    return h;
}

std::vector<std::string> shipped_scenes() {
    return engine::BuildTable::load(std::string(STORYGAME_ASSETS) + "/scenes/build.json").layouts();
}

} // namespace

TEST_P(MonkeyRun, AfterAMinuteOfRandomHandsTheChildStillPlaysHome) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Fixture f;
        f.load_scene(GetParam());
        Monkey monkey{std::mt19937(seed * 7919 + of_name(GetParam())), f.platform};
        for (double t = 0; t < kMonkeySeconds; t += testing_support::kStep) {
            monkey.frame();
            f.step();
        }
        if (monkey.down) f.platform.push({InputEvent::Kind::PointerUp, {0, 0}, 0});
        f.step();
        const std::string left_in = f.scene();

        game::AutoPlayer child(f.world, [&](const InputEvent& e) { f.platform.push(e); });
        std::vector<std::string> reached;
        child.on_scene = [&](int i) { reached.push_back(f.scenes()[static_cast<std::size_t>(i)]); };
        constexpr long kMostFrames = 60L * 60 * 15; // a quarter of an hour of play
        for (long frame = 0; frame < kMostFrames && !child.finished(); ++frame) {
            child.tick();
            f.step();
        }
        if (child.finished()) continue;
        // Where it stands: the scenes reached, the buttons still live and any card over the game.
        std::string seen = "scenes reached:";
        for (const std::string& s : reached) seen += " " + s;
        seen += "; live buttons:";
        f.world.for_each_object([&](engine::Object& o) {
            if (const auto* b = o.get<engine::Button>(); b && b->live()) seen += " " + o.name();
        });
        if (f.world.modal()) seen += "; covered by " + f.world.modal()->name();
        ADD_FAILURE() << "the monkey left " << left_in << " and the child got stuck (" << seen << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScene, MonkeyRun, ::testing::ValuesIn(shipped_scenes()),
                         [](const auto& info) { return info.param.substr(0, info.param.find('.')); });
