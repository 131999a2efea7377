// What the child sees, read from the frame the game draws: each outline of the shopping list
// beside its word, each calculator key's face showing the digit it keys, and the grown-ups' ring
// filling while held and emptying when let go.
#include "engine/button.hpp"
#include "engine/sprite.hpp"
#include "engine/text.hpp"
#include "game/shared/grownups.hpp"
#include "tests/support/fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

using testing_support::Fixture;

namespace {

const std::vector<engine::DrawItem>& drawn(const Fixture& f) {
    return f.loop.drawn().items;
}

bool shown(const engine::DrawItem& item) {
    return item.tint.a > 0.9f;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The labels drawn at a point of the stage: what a child reads there.
std::vector<std::string> words_at(const Fixture& f, engine::Vec3 at, float reach) {
    std::vector<std::string> words;
    for (const engine::DrawItem& item : drawn(f))
        if (item.kind == engine::DrawItem::Kind::Text && std::abs(item.position.x - at.x) < reach &&
            std::abs(item.position.y - at.y) < reach)
            words.push_back(item.label->text);
    return words;
}

} // namespace

// Once both pieces are home their outlines show fully in the list: each beside, on the row of, the
// word that names its drawing.
TEST(Drawn, EachOutlineOfTheListSitsBesideItsWord) {
    for (const char* layout : {"scene1a.json", "scene1b.json"}) {
        SCOPED_TRACE(layout);
        Fixture f;
        f.load_scene(layout);
        f.step(); // the scene's first frame switches the target off
        ASSERT_TRUE(f.run_until([&] { return f.obj("t1").require<engine::Button>().enabled(); }, 4));
        f.tap("t1");
        for (const char* piece : {"m1", "m2"}) {
            ASSERT_TRUE(f.run_until([&] { return f.draggable(piece); }, 3)) << piece;
            f.press(piece);
            f.drag_to(std::string(piece) + "a", 0.4);
            f.release();
        }
        int words = 0;
        for (const engine::DrawItem& label : drawn(f)) {
            if (label.kind != engine::DrawItem::Kind::Text || !shown(label)) continue;
            const std::string art = lower(label.label->text) + ".svg";
            std::vector<engine::Vec2> drawings;
            for (const engine::DrawItem& item : drawn(f))
                if (item.kind == engine::DrawItem::Kind::Sprite && shown(item) && *item.image == art)
                    drawings.push_back(item.position);
            ASSERT_EQ(drawings.size(), 1u)
                << label.label->text << ": its outline alone shows, the piece is gone";
            ++words;
            EXPECT_NEAR(drawings[0].y, label.position.y, 0.2)
                << label.label->text << " is on its outline's row";
            EXPECT_GT(drawings[0].x, label.position.x) << label.label->text << " is read before its outline";
            EXPECT_LT(drawings[0].x - label.position.x, 3)
                << label.label->text << " and its outline are neighbours";
        }
        EXPECT_EQ(words, 2);
    }
}

// Every digit key, b0 to b9, shows its digit on its face; and the face the child is shown on the
// armed key is the digit the display gains when it is pressed.
TEST(Drawn, EachCalculatorKeyShowsTheDigitItKeys) {
    for (const char* layout : {"scene4a.json", "scene4b.json"}) {
        SCOPED_TRACE(layout);
        Fixture f;
        f.load_scene(layout);
        const auto key_of = [](int digit) { return "b" + std::to_string(digit); };
        const auto armed = [&]() -> std::string {
            for (int d = 0; d <= 9; ++d)
                if (f.obj(key_of(d)).require<engine::Button>().enabled()) return key_of(d);
            return {};
        };
        f.step(); // the scene's first frame switches the keys off
        ASSERT_TRUE(f.run_until([&] { return !armed().empty(); }, 6));
        for (int d = 0; d <= 9; ++d) {
            const std::string key = key_of(d);
            EXPECT_EQ(words_at(f, f.pos(key), 0.25f), std::vector<std::string>{std::to_string(d)}) << key;
        }
        for (int presses = 0; presses < 2; ++presses) { // the first item's amount
            const std::string key = armed();
            ASSERT_FALSE(key.empty());
            const std::vector<std::string> face = words_at(f, f.pos(key), 0.25f);
            ASSERT_EQ(face.size(), 1u) << key;
            const std::string before = f.obj("calp").require<engine::Text>().text;
            f.tap(key);
            const std::string after = f.obj("calp").require<engine::Text>().text;
            EXPECT_EQ(after.back(), face[0].back()) << key << ": " << before << " -> " << after;
            f.run_until([&] { return !armed().empty(); }, 2);
        }
    }
}

// The ring fills as long as the hand is held and, let go, shows empty on the very next frame.
TEST(Drawn, TheGatesRingFillsWhileHeldAndShowsEmptyOnceLetGo) {
    Fixture f;
    f.load_scene("menu.json");
    f.run_for(3.5);
    f.tap("grownups");
    const auto fill_width = [&] {
        for (const engine::DrawItem& item : drawn(f))
            if (item.kind == engine::DrawItem::Kind::Sprite && *item.image == "gate_fill.svg")
                return std::abs(item.size.x);
        return 0.f;
    };
    const float full = std::abs(f.obj("gate_hold").require<engine::Sprite>().size.x);
    f.press("gate_hold");
    f.run_for(game::GrownUpsGate::kHoldSeconds / 2);
    EXPECT_NEAR(fill_width(), full / 2, full * 0.03f) << "half held, half full";
    f.release();
    EXPECT_EQ(fill_width(), 0) << "let go, the ring empties at once";
    EXPECT_EQ(game::GrownUpsGate::find_in(f.world)->filled(), 0);
    f.press("gate_hold");
    f.run_for(game::GrownUpsGate::kHoldSeconds / 4);
    EXPECT_NEAR(fill_width(), full / 4, full * 0.03f) << "a new hold starts from empty";
}
