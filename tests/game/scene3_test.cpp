// Scene 3 played on its real layouts, both parts: the walk-up, two medicines in either order, the
// pan that ends the scene and Next; and the count that the second part starts again.
#include "engine/sprite.hpp"
#include "engine/world.hpp"
#include "game/effects/pulse_effects.hpp"
#include "game/interaction/piece.hpp"
#include "game/shared/game_manager.hpp"
#include "tests/support/fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

using testing_support::Fixture;

namespace {

struct Part {
    const char* layout;
    const char* controller;
    float walk_y;
    float settle_y; // a placed piece's resting point inside "ff3"
};
constexpr Part kA{"scene3a.json", "s3", -0.367f, -0.23f};
constexpr Part kB{"scene3b.json", "s33", -1.87f, 0.21f};
void PrintTo(const Part& p, std::ostream* os) {
    *os << p.controller;
}

struct Scene3 : Fixture {
    explicit Scene3(const Part& p) : part(p) { load_scene(part.layout); }
    const Part& part;

    int s3b() const { return game::GameManager::Instance().s3b; }
    static constexpr const char* kPan = "\"object\":\"camera\",\"kind\":\"move\"";
    bool panning() const { return traced(kPan); }
    // The game time of the first trace line with the text.
    double traced_at(const std::string& text) const {
        for (const std::string& l : world.trace().lines())
            if (l.find(text) != std::string::npos) return std::stod(l.substr(l.find("\"t\":") + 4));
        return -1;
    }
    void drop_on_basket(const std::string& piece) {
        press(piece);
        drag_to("sami", 0.4);
        release();
    }
    void in_basket(const std::string& piece) {
        EXPECT_EQ(&obj(piece).transform().parent()->object(), &obj("ff3")) << piece;
        EXPECT_FALSE(draggable(piece)) << piece;
    }
};

struct Scene3Parts : ::testing::TestWithParam<Part> {};

} // namespace

TEST_P(Scene3Parts, NothingIsDraggableBeforeTheWalkUpEndsAtTwoSeconds) {
    Scene3 s(GetParam());
    s.run_for(1.3);
    EXPECT_FALSE(s.draggable("med1"));
    const engine::Vec3 rest = s.pos("med2");
    s.drop_on_basket("med2");
    EXPECT_EQ(s.pos("med2"), rest) << "a piece that is not live does not follow the finger";
    EXPECT_EQ(s.s3b(), 0);

    ASSERT_TRUE(s.run_until([&] { return s.draggable("med1") && s.draggable("med2"); }, 1));
    EXPECT_NEAR(s.time(), 2, 0.05);
    EXPECT_NEAR(s.pos("chr").x, -8.68, 1e-3);
    EXPECT_NEAR(s.pos("chr").y, GetParam().walk_y, 1e-3);
    EXPECT_NE(s.obj("med1").get<game::ButtonEffect>(), nullptr);
}

TEST_P(Scene3Parts, TheSecondMatchWhicheverPieceItIsPansAndEndsTheScene) {
    for (bool bottle_first : {true, false}) {
        SCOPED_TRACE(bottle_first ? "med1 first" : "med2 first");
        Scene3 s(GetParam());
        const std::string first = bottle_first ? "med1" : "med2", second = bottle_first ? "med2" : "med1";
        ASSERT_TRUE(s.run_until([&] { return s.draggable(first); }, 2.5));
        const int order = s.obj(first).require<engine::Sprite>().order;

        s.drop_on_basket(first);
        EXPECT_EQ(s.s3b(), 1);
        EXPECT_FALSE(s.panning()) << "one piece does not move the story on";
        s.in_basket(first);
        s.run_for(1.1);
        // Pressed and dragged again, the placed piece stays where its slide and spin left it.
        s.press(first);
        s.drag_to(engine::Vec3{-5, 1, 0}, 0.3);
        s.release();
        s.in_basket(first);
        EXPECT_NEAR(s.obj(first).transform().local_position().y, GetParam().settle_y, 1e-4);
        EXPECT_NEAR(std::fmod(s.obj(first).transform().euler().z, 360.f), 0, 1e-3)
            << "upright after its spin";
        EXPECT_EQ(s.obj(first).require<engine::Sprite>().order, order);

        const engine::Vec2 screen_point = s.world.world_to_screen({-4, 0.5f, 0});
        s.drop_on_basket(second);
        EXPECT_EQ(s.s3b(), 2);
        EXPECT_TRUE(s.panning());
        s.in_basket(second);
        ASSERT_TRUE(s.run_until([&] { return s.traced("\"method\":\"step3\""); }, 3));
        EXPECT_NEAR(s.traced_at("\"method\":\"step3\"") - s.traced_at(Scene3::kPan), 2.6, 0.02);
        EXPECT_NEAR(s.pos("camera").x, 4.36, 1e-3);
        EXPECT_NEAR(s.pos("chr").x, 1.9, 1e-3);
        EXPECT_NEAR(s.world.screen_to_world(screen_point).x, -4 + (4.36 + 5.5), 1e-3) << "the view has moved";
        EXPECT_TRUE(s.traced("\"ev\":\"sound\",\"object\":\"ends\""));

        s.run_for(3.2);
        EXPECT_NEAR(s.pos("next").x, 8.02, 1e-3);
        EXPECT_NEAR(s.pos("next").y, -2.1, 1e-3);
        EXPECT_EQ(s.s3b(), 2) << "the count stays at the end";
        s.tap("next");
        EXPECT_TRUE(s.loads(s.after(GetParam().layout)));
        s.step();
        EXPECT_EQ(s.scene(), s.after(GetParam().layout));
    }
}

INSTANTIATE_TEST_SUITE_P(BothParts, Scene3Parts, ::testing::Values(kA, kB),
                         [](const auto& info) { return std::string(info.param.controller); });

TEST(Scene3, TheSecondPartCountsFromZeroAfterTheFirstLeftTwo) {
    Fixture f;
    game::GameManager::Instance().s3b = 2; // where the first part leaves it
    f.load_scene(kB.layout);
    f.step();
    EXPECT_EQ(game::GameManager::Instance().s3b, 0);
    ASSERT_TRUE(f.run_until([&] { return f.obj("med1").get<game::Piece>() != nullptr; }, 2.5));
    for (const char* piece : {"med1", "med2"}) {
        f.press(piece);
        f.drag_to("sami", 0.4);
        f.release();
    }
    EXPECT_EQ(game::GameManager::Instance().s3b, 2);
    f.run_for(0.7);
    EXPECT_GT(f.pos("camera").x, -5.5f) << "its own two pieces start the pan";
}
