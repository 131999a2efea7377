// The game in the family's language: every text on stage from a table, whatever is open, through
// the whole run; the grown-ups' choice applied at once and kept; the order in which a run picks
// its language.
#include "engine/dump.hpp"
#include "engine/text.hpp"
#include "game/autoplay/autoplayer.hpp"
#include "game/shared/grownups.hpp"
#include "game/shared/settings.hpp"
#include "tests/support/fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using testing_support::Fixture;

namespace {

bool game_digits(const std::string& s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '+' || c == '='; });
}

// The labels drawn now whose words are not the current table's for their key, nor the game's own
// digits, nor a language's own name: "name: text" each.
std::set<std::string> not_from_a_table(const engine::World& w) {
    std::set<std::string> out;
    const engine::Texts& texts = w.texts();
    w.for_each_object([&](engine::Object& o) {
        const auto* t = o.get<engine::Text>();
        if (!t || !t->enabled() || !o.active() || t->text.empty() || t->color.a <= 0) return;
        const engine::Vec3 s = o.transform().lossy_scale();
        if (s.x == 0 || s.y == 0) return;
        if (!t->key.empty() && t->text == engine::fill(texts.get(t->key), t->arg)) return;
        if (t->key.empty() && game_digits(t->text)) return;
        const engine::Language* own = t->language.empty() ? nullptr : texts.find(t->language);
        if (t->key.empty() && own && t->text == own->name) return;
        out.insert(o.name() + ": " + t->text);
    });
    return out;
}

struct Menu : Fixture {
    engine::MemoryStore store;
    explicit Menu(const std::string& kept = "") {
        store.text = kept;
        game::Settings::Instance().attach(store, [](std::string_view) {});
    }
    void open() {
        load_scene("menu.json");
        run_for(3.5);
    }
    void pass_gate() {
        tap("grownups");
        press("gate_hold");
        run_for(game::GrownUpsGate::kHoldSeconds + 0.1);
        release();
        auto* gate = game::GrownUpsGate::find_in(world);
        ASSERT_TRUE(run_until([&] { return gate->stage() == game::GrownUpsGate::Stage::Repeating; }, 4));
        for (int dot : gate->sequence()) tap("gate_dot" + std::to_string(dot + 1));
    }
    void close_card() {
        if (world.modal()) tap("ad_close");
    }
    std::string text_of(const std::string& name) { return obj(name).require<engine::Text>().text; }
};

} // namespace

// The menu with each of its dialogs, the gate, the panel and its list of languages, the store
// card, then every scene of the run as the scripted child plays it, looked at every tenth frame.
TEST(Language, EveryTextOnStageComesFromATable) {
    Menu m;
    ASSERT_TRUE(m.world.set_language("ja"));
    m.open();
    std::set<std::string> stray;
    const auto look = [&] {
        for (const std::string& s : not_from_a_table(m.world)) stray.insert(s);
    };
    look();
    m.back_key(); // a video card first, then the dialog
    m.run_for(0.5);
    look();
    m.close_card();
    m.run_for(1.5);
    look();
    m.tap("no");
    m.run_for(1);
    m.tap("PrivacyPolicies");
    m.run_for(1);
    look();
    m.tap("close");
    m.run_for(1);
    m.tap("grownups");
    m.run_for(0.5);
    look();
    m.tap("gate_close");
    m.pass_gate();
    look();
    m.tap("language_current");
    look();
    m.tap("language_close");
    m.tap("panel_close");
    m.tap("rate");
    m.run_for(0.5);
    look();
    m.close_card();
    m.run_for(0.5);

    game::AutoPlayer child(m.world, [&](const engine::InputEvent& e) { m.platform.push(e); });
    for (long frame = 0; frame < 60L * 60 * 15 && !child.finished(); ++frame) {
        child.tick();
        m.step();
        if (frame % 10 == 0) look();
    }
    EXPECT_TRUE(child.finished());
    EXPECT_TRUE(stray.empty()) << "first: " << (stray.empty() ? "" : *stray.begin());
    EXPECT_EQ(m.text_of("title_art"), "おかいものの日") << "the run came home in Japanese";
}

// Chosen in the panel: the panel, the menu under it and the layer kept across loads speak it at
// once, the choice is kept, and the next run starts in it whatever the system says.
TEST(Language, AChoiceInThePanelAppliesAtOnceToWhatIsShowingAndIsKept) {
    {
        Menu m;
        m.open();
        m.pass_gate();
        EXPECT_EQ(m.text_of("language_current_name"), "English");
        m.tap("language_current");
        m.tap("language_ar");
        EXPECT_EQ(m.world.texts().current().code, "ar");
        EXPECT_EQ(m.text_of("label_language"), "اللغة");
        EXPECT_EQ(m.text_of("language_current_name"), "العربية");
        EXPECT_EQ(m.text_of("title_art"), "يوم التسوق");
        EXPECT_FALSE(game::GrownUpsPanel::find_in(m.world)->list->active_self())
            << "the list closes once chosen";
        EXPECT_NE(m.store.text.value_or("").find("language ar\n"), std::string::npos)
            << m.store.text.value_or("");
        EXPECT_EQ(m.traced("\"ev\":\"language\""), 1);
        const std::string dump = engine::dump_world(m.world);
        EXPECT_NE(dump.find("\"key\":\"title\""), std::string::npos) << "the dump names each label's key";
        EXPECT_NE(dump.find("\"text\":\"يوم التسوق\""), std::string::npos) << "and its text as drawn";
    }
    Menu next("language ar\n");
    game::Settings::Instance().start_language(next.world, "", {"fr_FR.UTF-8"});
    next.open();
    EXPECT_EQ(next.text_of("title_art"), "يوم التسوق");
}

// --lang over the grown-ups' choice over the system's first language the game has over English;
// a choice or system language the game lacks is passed over with one line in the log.
TEST(Language, ARunStartsInTheFirstLanguageItHasInOrder) {
    struct Case {
        const char* forced;
        const char* kept;
        std::vector<std::string> system;
        const char* speaks;
        std::size_t log_lines;
    };
    const Case cases[] = {
        {"ko", "language ar\n", {"de_DE.UTF-8"}, "ko", 0},
        {"", "language ar\n", {"de_DE.UTF-8"}, "ar", 0},
        {"", "language xx\n", {"de_DE.UTF-8"}, "de", 1},
        {"", "", {"sv-SE", "sv", "pt-PT"}, "pt-BR", 0},
        {"", "", {"sv_SE.UTF-8"}, "en", 1},
        {"", "", {"C.UTF-8"}, "en", 0},
        {"", "", {}, "en", 0},
    };
    for (const Case& c : cases) {
        Menu m(c.kept);
        m.platform.logs.clear();
        game::Settings::Instance().start_language(m.world, c.forced, c.system);
        EXPECT_EQ(m.world.texts().current().code, c.speaks) << c.forced << "|" << c.kept;
        EXPECT_EQ(m.platform.logs.size(), c.log_lines) << c.forced << "|" << c.kept;
    }
}
