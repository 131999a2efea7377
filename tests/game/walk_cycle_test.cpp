// WalkCycle: the legs step with the distance covered and rest when the character stands.
#include "engine/sprite.hpp"
#include "game/effects/walk_cycle.hpp"
#include "tests/support/fixture.hpp"

#include <gtest/gtest.h>

using testing_support::Fixture;

TEST(WalkCycle, StepsOncePerStrideCoveredAndStandsWhenStill) {
    Fixture f;
    engine::Object& chr = f.world.create("chr");
    auto& sprite = chr.add<engine::Sprite>();
    sprite.image = "stand.svg";
    auto& walk = chr.add<game::WalkCycle>();
    walk.stand = "stand.svg";
    walk.steps = {"a.svg", "b.svg"};
    walk.stride = 0.3f;
    f.step();
    std::vector<std::string> seen;
    for (int i = 0; i < 8; ++i) { // 0.1 a frame: a new step every third frame
        chr.transform().set_position(chr.transform().position() + engine::Vec3{0.1f, 0, 0});
        f.step();
        seen.push_back(sprite.image);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a.svg", "a.svg", "b.svg", "b.svg", "b.svg", "a.svg", "a.svg",
                                              "a.svg"}));
    f.step();
    EXPECT_EQ(sprite.image, "stand.svg");
}
