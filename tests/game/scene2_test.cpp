// Scene 2 played on its real layouts, both parts: the door and the walk-up, two medicines in
// either order, the pan, the third medicine, the walk-off and Next.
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
    bool rocks_on;  // the placed piece's other tweens run on after the match
    float next_x;
};
constexpr Part kA{"scene2a.json", "s2", -0.367f, -0.23f, true, 6.7f};
constexpr Part kB{"scene2b.json", "s22", -1.87f, 0, false, 6};
void PrintTo(const Part& p, std::ostream* os) {
    *os << p.controller;
}

struct Scene2 : Fixture {
    explicit Scene2(const Part& p) : part(p) { load_scene(part.layout); }
    const Part& part;

    int s2b() const { return game::GameManager::Instance().s2b; }
    // The game time of the first trace line with the text.
    double traced_at(const std::string& text) const {
        for (const std::string& l : world.trace().lines())
            if (l.find(text) != std::string::npos) return std::stod(l.substr(l.find("\"t\":") + 4));
        return -1;
    }
    bool called(const std::string& step) const {
        return traced("\"object\":\"" + std::string(part.controller) + "\",\"method\":\"" + step + "\"");
    }
    // The pieces call step2 and step4 directly, so those show by the walks they start.
    bool walk_started(float to_x) const {
        return traced("\"object\":\"chr\",\"kind\":\"move\",\"to\":[" + number(to_x));
    }
    static std::string number(float v) {
        std::string text = std::to_string(v);
        text.erase(text.find_last_not_of('0') + 1);
        return text;
    }
    void drop_on_basket(const std::string& piece) {
        press(piece);
        drag_to("sami", 0.4);
        release();
    }
    void first_pieces() {
        ASSERT_TRUE(run_until([&] { return draggable("med1") && draggable("med2"); }, 7));
    }
    engine::Object& ff3() { return obj("ff3"); }
};

struct Scene2Parts : ::testing::TestWithParam<Part> {};

} // namespace

TEST_P(Scene2Parts, NothingIsDraggableBeforeItsStepAndTheFirstTwoComeAtFivePointEight) {
    Scene2 s(GetParam());
    s.run_for(5.2);
    for (const char* name : {"med1", "med2", "med3"}) EXPECT_FALSE(s.draggable(name)) << name;
    const engine::Vec3 rest = s.pos("med1");
    s.drop_on_basket("med1");
    EXPECT_EQ(s.pos("med1"), rest) << "a piece that is not live does not follow the finger";
    EXPECT_EQ(s.s2b(), 0);

    s.first_pieces();
    EXPECT_NEAR(s.time(), 5.8, 0.05);
    EXPECT_NEAR(s.pos("chr").x, -8.68, 1e-3) << "the character has arrived";
    EXPECT_NE(s.obj("med2").get<game::ButtonEffect>(), nullptr);
    EXPECT_FALSE(s.draggable("med3")) << "not before the pan";
    s.drop_on_basket("med3");
    EXPECT_EQ(s.s2b(), 0);
}

TEST_P(Scene2Parts, TheSecondMatchSendsTheCharacterOnWhicheverPieceItIs) {
    for (bool bottle_first : {true, false}) {
        SCOPED_TRACE(bottle_first ? "med1 first" : "med2 first");
        Scene2 s(GetParam());
        const std::string first = bottle_first ? "med1" : "med2", second = bottle_first ? "med2" : "med1";
        s.first_pieces();

        // Let go short of the basket: back to rest, order back, highlight off.
        const engine::Vec3 rest = s.pos(first);
        const int order = s.obj(first).require<engine::Sprite>().order;
        s.press(first);
        EXPECT_EQ(s.obj("i1").require<engine::Sprite>().color.a, 1);
        s.drag_to(s.pos("sami") + engine::Vec3{1.5f, 1.5f, 0}, 0.3);
        s.release();
        EXPECT_EQ(s.pos(first), rest);
        EXPECT_EQ(s.obj(first).require<engine::Sprite>().order, order);
        EXPECT_EQ(s.obj("i1").require<engine::Sprite>().color.a, 0);

        s.drop_on_basket(first);
        EXPECT_EQ(s.s2b(), 1);
        EXPECT_FALSE(s.walk_started(-0.84f));
        EXPECT_EQ(s.obj("i1").require<engine::Sprite>().color.a, 0);
        s.run_for(1.2);
        EXPECT_FLOAT_EQ(s.pos("camera").x, -5.5f) << "one piece does not move the story on";
        EXPECT_FLOAT_EQ(s.pos("chr").x, -8.68f);

        // A placed piece stays in the basket, whatever the finger does with it.
        s.press(first);
        s.drag_to(engine::Vec3{-5, 1, 0}, 0.3);
        s.release();
        EXPECT_EQ(&s.obj(first).transform().parent()->object(), &s.ff3());
        EXPECT_NEAR(s.obj(first).transform().local_position().y, GetParam().settle_y, 1e-4);
        EXPECT_NEAR(std::fmod(s.obj(first).transform().euler().z, 360.f), 0, 1e-3)
            << "upright after its spin";
        EXPECT_EQ(s.obj(first).require<engine::Sprite>().order, order);

        s.drop_on_basket(second);
        EXPECT_EQ(s.s2b(), 2);
        EXPECT_TRUE(s.walk_started(-0.84f));
        EXPECT_EQ(&s.obj(second).transform().parent()->object(), &s.ff3());
        bool early = false;
        ASSERT_TRUE(s.run_until(
            [&] {
                early = early || (s.draggable("med3") && !s.called("step3"));
                return s.called("step3");
            },
            3));
        EXPECT_FALSE(early) << "med3 waits for the end of the pan";
        EXPECT_TRUE(s.draggable("med3"));
        EXPECT_NEAR(s.traced_at("\"method\":\"step3\"") - s.traced_at("\"object\":\"camera\""), 2.6, 0.02);
        EXPECT_NEAR(s.pos("camera").x, 3.03, 1e-3);
        EXPECT_NEAR(s.pos("chr").x, -0.84, 1e-3);
        EXPECT_NEAR(s.pos("chr").y, GetParam().walk_y, 1e-3);
    }
}

TEST_P(Scene2Parts, AfterThePanTheThirdPieceMatchesAtTheBasketAndNextLoadsTheFollowingScene) {
    Scene2 s(GetParam());
    s.first_pieces();
    const engine::Vec2 screen_point = s.world.world_to_screen({-4, 0.5f, 0});
    s.drop_on_basket("med1");
    s.drop_on_basket("med2");
    ASSERT_TRUE(s.run_until([&] { return s.draggable("med3"); }, 3));
    EXPECT_NEAR(s.world.screen_to_world(screen_point).x, -4 + (3.03 + 5.5), 1e-3) << "the view has moved";

    s.drop_on_basket("med3");
    EXPECT_EQ(s.s2b(), 0) << "the third match ends the count";
    EXPECT_EQ(&s.obj("med3").transform().parent()->object(), &s.ff3());
    EXPECT_TRUE(s.walk_started(12.84f));
    ASSERT_TRUE(s.run_until([&] { return s.called("step5"); }, 2.7));
    EXPECT_NEAR(s.pos("chr").x, 12.84, 1e-3);
    EXPECT_NEAR(s.pos("med3").x, 12.84, 1.5) << "the medicines go along in the basket";
    EXPECT_TRUE(s.traced("\"ev\":\"sound\",\"object\":\"ends\""));
    s.run_for(3.2);
    EXPECT_NEAR(s.pos("next").x, GetParam().next_x, 1e-3);
    EXPECT_NEAR(s.pos("next").y, -2.1, 1e-3);

    s.tap("next");
    EXPECT_TRUE(s.loads(s.after(GetParam().layout)));
    s.step();
    EXPECT_EQ(s.scene(), s.after(GetParam().layout));
    EXPECT_EQ(game::GameManager::Instance().s2b, 0) << "the next part counts from 0";
}

// Part A lets a placed piece's paused tweens run on, part B keeps them paused; the slide and the
// spin of the match run in both.
TEST_P(Scene2Parts, APlacedPiecesOtherTweensRunOnOnlyInPartA) {
    Scene2 s(GetParam());
    s.first_pieces();
    engine::Object& med1 = s.obj("med1");
    s.world.tweens().start(med1, engine::TweenKind::Scale, {.x = 2, .y = 2}, {.time = 2});
    s.run_for(0.2);
    s.press("med1");
    const float held = med1.transform().local_scale().x;
    s.drag_to("sami", 0.3);
    s.release();
    s.run_for(0.5);
    if (GetParam().rocks_on)
        EXPECT_GT(med1.transform().local_scale().x, held + 0.1f);
    else
        EXPECT_EQ(med1.transform().local_scale().x, held);
    EXPECT_NE(std::fmod(med1.transform().euler().z, 360.f), 0) << "spinning";
    s.run_for(0.6);
    EXPECT_NEAR(med1.transform().local_position().x, 0, 1e-4);
    EXPECT_NEAR(med1.transform().local_position().y, GetParam().settle_y, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(BothParts, Scene2Parts, ::testing::Values(kA, kB),
                         [](const auto& info) { return std::string(info.param.controller); });
