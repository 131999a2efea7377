// The view fitted around the design frame at every landscape shape a child's screen has, and a
// window resized while playing.
#include "engine/camera.hpp"
#include "engine/world.hpp"
#include "platform/headless/headless.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Shape {
    float w, h;
};
// 4:3 (two sizes), 16:10, 16:9 (two sizes), 19.5:9, 21:9
constexpr Shape kShapes[] = {{1024, 768},  {2048, 1536}, {1280, 800}, {1280, 720},
                             {1920, 1080}, {2340, 1080}, {2560, 1080}};
constexpr float kHalfW = 3 * 16.f / 9, kHalfH = 3;

} // namespace

// Every corner of the design frame around the camera lands on the screen, and the frame meets
// two opposite edges: the view shows all of it and only as much more as the shape leaves over.
TEST(ViewFit, TheDesignFrameIsWhollyInViewAndFillsItOneWay) {
    headless::Platform platform;
    World world{platform};
    Object& cam = world.create("camera");
    cam.add<Camera>();
    const Vec3 at{2.5f, -1, 0}; // a panned camera
    cam.transform().set_position(at);
    for (const Shape s : kShapes) {
        platform.size = {s.w, s.h};
        const Vec2 top_left = world.world_to_screen({at.x - kHalfW, at.y + kHalfH, 0});
        const Vec2 bottom_right = world.world_to_screen({at.x + kHalfW, at.y - kHalfH, 0});
        const float tol = 0.01f;
        EXPECT_GE(top_left.x, -tol) << s.w << "x" << s.h;
        EXPECT_GE(top_left.y, -tol) << s.w << "x" << s.h;
        EXPECT_LE(bottom_right.x, s.w + tol) << s.w << "x" << s.h;
        EXPECT_LE(bottom_right.y, s.h + tol) << s.w << "x" << s.h;
        const bool fills_width = std::abs(top_left.x) < 0.5f && std::abs(bottom_right.x - s.w) < 0.5f;
        const bool fills_height = std::abs(top_left.y) < 0.5f && std::abs(bottom_right.y - s.h) < 0.5f;
        EXPECT_TRUE(s.w / s.h < 16.f / 9 - 1e-3f ? fills_width && !fills_height : fills_height)
            << s.w << "x" << s.h;
        const Vec2 half = world.view_half();
        EXPECT_NEAR(half.x / half.y, s.w / s.h, 1e-4) << "the view is not the screen's shape";
        // Screen and world agree both ways, at the centre and off it.
        for (const Vec2 p : {Vec2{0, 0}, Vec2{s.w * 0.1f, s.h * 0.9f}}) {
            const Vec2 back = world.world_to_screen(world.screen_to_world(p));
            EXPECT_NEAR(back.x, p.x, 0.01f);
            EXPECT_NEAR(back.y, p.y, 0.01f);
        }
    }
}

// A window made narrower while playing shows more above and below from the next conversion on:
// a point on the frame's top edge stays on screen.
TEST(ViewFit, AResizedWindowIsFollowedAtOnce) {
    headless::Platform platform;
    World world{platform};
    world.create("camera").add<Camera>();
    const Vec3 top{0, kHalfH, 0};
    EXPECT_NEAR(world.world_to_screen(top).y, 0, 0.01f);
    platform.size = {1024, 768};
    EXPECT_NEAR(world.world_to_screen(top).y, (768 - 1024 * 9 / 16.f) / 2, 0.01f);
    EXPECT_NEAR(world.screen_to_world({0, 384}).x, -kHalfW, 1e-3);
    platform.size = {2560, 1080};
    EXPECT_NEAR(world.world_to_screen(top).y, 0, 0.01f);
    EXPECT_NEAR(world.screen_to_world({0, 540}).x, -3 * 2560 / 1080.f, 1e-3);
}
