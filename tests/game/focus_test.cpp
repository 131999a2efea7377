// Playing without a touch screen, on the real layouts: the focus order where several things are
// live, Enter and the pad's A on buttons and pieces, the focus moving on when what is live
// changes, nothing behind an open card, gate or panel reached, the gate as hard to pass by chance
// with keys as with fingers, and whole runs played by keys alone and by one key alone.
#include "engine/button.hpp"
#include "engine/sprite.hpp"
#include "game/interaction/next_move.hpp"
#include "game/interaction/piece.hpp"
#include "game/shared/focus.hpp"
#include "game/shared/game_manager.hpp"
#include "game/shared/grownups.hpp"
#include "game/shared/settings.hpp"
#include "tests/support/fixture.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

using engine::Key;
using game::GrownUpsGate;
using testing_support::Fixture;

namespace {

struct Keys : Fixture {
    Keys() { game::Focus::in(world); } // as every run of the game has it
    void down(Key k) {
        platform.push({engine::InputEvent::Kind::KeyDown, {}, -1, k});
        step();
    }
    void up(Key k) {
        platform.push({engine::InputEvent::Kind::KeyUp, {}, -1, k});
        step();
    }
    void key(Key k) {
        down(k);
        up(k);
    }
    game::Focus& focus() { return game::Focus::in(world); }
    std::string focused() {
        const engine::Object* o = focus().focused();
        return o ? o->name() : "";
    }
    // Tab (or the key given) until the focus is on the object; false when it never comes.
    bool seek(const std::string& name, Key by = Key::Tab) {
        for (int i = 0; i < 20 && focused() != name; ++i) key(by);
        return focused() == name;
    }
    std::vector<std::string> order() {
        std::vector<std::string> names;
        for (const engine::Ref& r : focus().order())
            if (r.get()) names.push_back(r->name());
        return names;
    }
    bool ring_shown() { return obj("focus_layer").active() && world.find("focus_ring") != nullptr; }
    // Loads the scene and plays until something is live.
    void until_live(const std::string& scene) {
        load_scene(scene);
        ASSERT_TRUE(run_until([&] { return game::next_move(world).has_value(); }, 30));
    }
    void open_list() {
        load_scene("scene1a.json");
        ASSERT_TRUE(run_until(
            [&] {
                return obj("t1").require<engine::Button>().enabled() &&
                       obj("t1").require<engine::Sprite>().color.a == 1;
            },
            4));
        tap("t1");
        ASSERT_TRUE(run_until([&] { return draggable("m1") && draggable("m2"); }, 3));
        run_for(1);
    }
    // The grown-ups' corner pressed (with one key, a tap would press what the focus is on).
    void open_gate() {
        load_scene("menu.json");
        run_for(3.5);
        world.send(obj("menu"), "grownups");
        ASSERT_NE(world.modal(), nullptr);
    }
    void set(const std::function<void(game::Choices&)>& change) {
        game::Choices c = game::Settings::Instance().choices();
        change(c);
        game::Settings::Instance().set(c, world);
    }
};

} // namespace

// Rows from the top, each left to right. Scene 4's calculator and scene 5 arm one thing at a
// time: the focus is on it, and Tab comes round to it again.
TEST(Focus, TheOrderIsReadingOrderAndTabWrapsRoundIt) {
    struct Case {
        const char* where;
        std::function<void(Keys&)> reach;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"the menu",
         [](Keys& k) {
             k.load_scene("menu.json");
             k.run_for(4);
         },
         {"PrivacyPolicies", "grownups", "play", "rate"}},
        {"scene 1's two pieces", [](Keys& k) { k.open_list(); }, {"m1", "m2"}},
        {"the grown-ups' gate",
         [](Keys& k) { k.open_gate(); },
         {"gate_close", "gate_hold", "gate_dot1", "gate_dot2", "gate_dot3", "gate_dot4"}},
        {"scene 4's calculator", [](Keys& k) { k.until_live("scene4a.json"); }, {"b1"}},
        {"scene 5's first toy", [](Keys& k) { k.until_live("scene5a.json"); }, {"t1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Keys k;
        c.reach(k);
        k.key(Key::Other); // wakes the focus
        EXPECT_EQ(k.order(), c.order);
        // The first Tab only shows the focus, on the move the story waits for if it is listed.
        std::vector<std::string> seen;
        for (std::size_t i = 0; i <= c.order.size(); ++i) {
            seen.push_back(k.focused());
            k.key(Key::Tab);
        }
        const auto start = std::find(c.order.begin(), c.order.end(), seen.front());
        ASSERT_NE(start, c.order.end()) << seen.front();
        for (std::size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(seen[i],
                      c.order[(static_cast<std::size_t>(start - c.order.begin()) + i) % c.order.size()])
                << "step " << i;
        k.key(Key::Left);
        k.key(Key::BackTab);
        EXPECT_EQ(k.focused(), seen[seen.size() - 2]) << "back twice from one past the start";
    }
}

TEST(Focus, NothingShowsUntilAKeyAndTheFirstKeyOnlyShowsIt) {
    Keys k;
    k.load_scene("menu.json");
    k.run_for(4);
    EXPECT_EQ(k.focused(), "");
    EXPECT_FALSE(k.ring_shown());
    EXPECT_EQ(k.traced("\"ev\":\"focus\""), 0);
    k.key(Key::Enter);
    EXPECT_EQ(k.focused(), "play") << "the move the story waits for";
    EXPECT_TRUE(k.ring_shown());
    EXPECT_EQ(k.traced("\"ev\":\"focus\",\"object\":\"play\""), 1);
    EXPECT_EQ(k.traced("gonext"), 0) << "the key that showed the focus pressed nothing";
    k.key(Key::PadA);
    EXPECT_EQ(k.traced("\"method\":\"gonext\""), 1);
}

// A piece pressed by a key flies to its place and matches there, with placing by tapping off;
// once nothing is live the ring goes, and the next thing made live takes the focus.
TEST(Focus, EnterCarriesAPieceToItsPlaceAndTheFocusMovesOnWithWhatIsLive) {
    Keys k;
    ASSERT_FALSE(game::Settings::Instance().choices().tap_to_place);
    k.open_list();
    k.key(Key::Tab);
    for (const char* piece : {"m1", "m2"}) {
        ASSERT_EQ(k.focused(), piece);
        k.down(Key::Space);
        k.run_for(0.5); // held: the piece is lifted and stays
        EXPECT_TRUE(k.draggable(piece));
        k.up(Key::Space);
        ASSERT_TRUE(k.run_until([&] { return !k.draggable(piece); }, 2)) << piece << " never arrived";
        k.step();
    }
    EXPECT_EQ(game::GameManager::Instance().s1b, 0) << "both matched: step3 reset the count";
    EXPECT_EQ(k.traced("\"ev\":\"sound\",\"object\":\"task\""), 2);
    EXPECT_TRUE(k.run_until([&] { return k.focused().empty(); }, 1));
    EXPECT_FALSE(k.ring_shown()) << "nothing is live while the panel closes";
    ASSERT_TRUE(k.run_until([&] { return k.focused() == "bill"; }, 10));
    EXPECT_TRUE(k.ring_shown());
    EXPECT_EQ(k.traced("\"ev\":\"focus\",\"object\":\"bill\""), 1);
}

// An open card, the gate or the panel keeps every key and pad button to its own buttons.
TEST(Focus, KeysAndPadReachNothingBehindAnOpenCardGateOrPanel) {
    const Key mashed[] = {Key::Tab,      Key::Right,   Key::Down, Key::BackTab,
                          Key::PadRight, Key::PadDown, Key::Other};
    {
        Keys k;
        k.load_scene("menu.json");
        k.run_for(1);
        k.load_scene("scene1a.json");
        ASSERT_TRUE(k.run_until([&] { return k.world.modal() != nullptr; }, 3));
        const long calls = k.traced("\"ev\":\"call\"");
        for (Key m : mashed) {
            k.key(m);
            EXPECT_EQ(k.focused(), "ad_close");
        }
        EXPECT_EQ(k.traced("\"ev\":\"call\""), calls) << "nothing was pressed";
        k.key(Key::PadA);
        EXPECT_EQ(k.world.modal(), nullptr) << "A closed the card";
    }
    {
        Keys k;
        k.open_gate();
        k.key(Key::Other);
        const auto gate = k.order();
        for (Key m : mashed) {
            k.key(m);
            EXPECT_NE(std::find(gate.begin(), gate.end(), k.focused()), gate.end()) << k.focused();
        }
        ASSERT_TRUE(k.seek("gate_close"));
        k.key(Key::Enter);
        k.step();
        EXPECT_EQ(k.world.modal(), nullptr);
        EXPECT_EQ(k.traced("\"method\":\"gonext\""), 0);
        EXPECT_EQ(k.focused(), "play") << "back to the menu's own";
    }
}

// A grown-up passes the gate with keys as with a finger: Enter held on the ring while it fills,
// then the dots in the order they lit. Keys pressed at random, or one key pressed at random
// while the focus steps on by itself, do not.
TEST(Focus, TheGateWantsTheSameHoldAndOrderFromKeysAsFromAFinger) {
    {
        Keys k;
        k.open_gate();
        k.key(Key::Other);
        ASSERT_TRUE(k.seek("gate_hold"));
        k.down(Key::Enter);
        k.run_for(GrownUpsGate::kHoldSeconds + 0.1);
        k.up(Key::Enter);
        GrownUpsGate& gate = *GrownUpsGate::find_in(k.world);
        ASSERT_TRUE(k.run_until([&] { return gate.stage() == GrownUpsGate::Stage::Repeating; }, 4));
        const std::vector<int> dots = gate.sequence();
        for (int dot : dots) {
            ASSERT_TRUE(k.seek("gate_dot" + std::to_string(dot + 1), Key::Right)) << k.focused();
            k.key(Key::Enter);
        }
        EXPECT_TRUE(game::GrownUpsPanel::find_in(k.world)->shown());
    }
    for (const bool one_key : {false, true}) {
        SCOPED_TRACE(one_key ? "one key" : "keys");
        Keys k;
        k.set([&](game::Choices& c) { c.one_key = one_key; });
        k.open_gate();
        if (!one_key) k.key(Key::Other); // with one key the focus shows at once, and a key presses
        std::mt19937 random(7);
        const Key keys[] = {Key::Tab, Key::Enter, Key::Space, Key::Right, Key::PadA, Key::BackTab};
        bool passed = false;
        for (int press = 0; press < 400 && !passed; ++press) {
            const Key key = one_key ? Key::Space : keys[random() % std::size(keys)];
            k.down(key);
            k.run_for(std::uniform_real_distribution<double>(0, 0.8)(random));
            k.up(key);
            k.run_for(std::uniform_real_distribution<double>(0, 1)(random));
            auto* panel = game::GrownUpsPanel::find_in(k.world);
            passed = panel && panel->shown();
            if (GrownUpsGate::find_in(k.world)->stage() == GrownUpsGate::Stage::Closed)
                k.world.send(k.obj("menu"), "grownups"); // closed by its cross: asked again
        }
        EXPECT_FALSE(passed);
    }
}

TEST(Focus, WithOneKeyTheFocusStepsOnByItselfAndAnyKeyClickOrTapPressesIt) {
    Keys k;
    k.set([](game::Choices& c) {
        c.one_key = true;
        c.step_seconds = 2;
    });
    k.load_scene("menu.json");
    k.run_for(4);
    ASSERT_EQ(k.focused(), "play");
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        k.run_for(2);
        seen.push_back(k.focused());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"rate", "PrivacyPolicies", "grownups", "play"}));
    // Held, the focus stays; let go, it waits its whole time again.
    k.down(Key::Other);
    k.run_for(3);
    EXPECT_EQ(k.focused(), "play");
    EXPECT_EQ(k.traced("\"method\":\"gonext\""), 0) << "not before the release";
    k.up(Key::Other);
    EXPECT_EQ(k.traced("\"method\":\"gonext\""), 1);

    // A click on the pavement, where nothing reacts, presses what the focus is on.
    Keys m;
    m.set([](game::Choices& c) { c.one_key = true; });
    m.load_scene("menu.json");
    m.run_for(4);
    ASSERT_TRUE(m.run_until([&] { return m.focused() == "rate"; }, 3));
    m.press_at({0.5f, -1.9f, 0});
    m.release();
    EXPECT_EQ(m.traced("\"method\":\"rateus\""), 1);
}

namespace {

// Presses the key once the focus is on the move the story waits for, looking again a moment
// after each press; `seek` moves the focus on meanwhile (Tab), or leaves it to step by itself.
void play_home(Keys& k, Key press, bool seek) {
    k.load_scene("menu.json");
    bool left_menu = false;
    double busy_until = 0;
    constexpr long kMostFrames = 60L * 60 * 20;
    for (long frame = 0; frame < kMostFrames; ++frame) {
        if (k.scene() != "menu.json") left_menu = true;
        if (left_menu && k.scene() == "menu.json") return;
        const std::optional<game::Move> next = game::next_move(k.world);
        if (k.world.run_time() < busy_until || !next) {
            k.step();
            continue;
        }
        if (k.focus().focused() == next->object) {
            k.key(press);
            busy_until = k.world.run_time() + 0.5;
        } else if (seek) {
            k.key(Key::Tab);
        } else {
            k.step();
        }
    }
    ADD_FAILURE() << "stuck in " << k.scene();
    const auto& lines = k.world.trace().lines();
    for (std::size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i)
        fprintf(stderr, "%s\n", lines[i].c_str());
}

} // namespace

TEST(Focus, AWholeRunPlayedByKeysAloneComesHome) {
    Keys k;
    play_home(k, Key::Enter, true);
    EXPECT_EQ(k.scene(), "menu.json");
    EXPECT_GT(k.traced("\"ev\":\"sound\",\"object\":\"task\""), 10) << "pieces matched";
    EXPECT_EQ(k.traced("\"ev\":\"missing\""), 0);
    for (const auto& c : game::GameManager::kCounters) EXPECT_EQ(game::GameManager::Instance().*c.value, 0);
}

TEST(Focus, AWholeRunPlayedByOneKeyAloneComesHome) {
    Keys k;
    k.set([](game::Choices& c) { c.one_key = true; });
    play_home(k, Key::Space, false);
    EXPECT_EQ(k.scene(), "menu.json");
    EXPECT_GT(k.traced("\"ev\":\"sound\",\"object\":\"task\""), 10) << "pieces matched";
    EXPECT_EQ(k.traced("\"ev\":\"missing\""), 0);
}
