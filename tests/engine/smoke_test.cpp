/*
 * Steps a headless world once and checks its object stays findable.
 */
#include "engine/world.hpp"
#include "platform/headless/headless.hpp"

#include <gtest/gtest.h>

TEST(Smoke, WorldSteps) {
    headless::Platform p;
    engine::World w(p);
    w.create("a");
    w.step(1.f / 60);
    EXPECT_NE(w.find("a"), nullptr);
}
