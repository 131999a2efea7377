// The language tables: lookups with English behind them, the system's names of languages, the
// reviewers' pseudo-language, and the shipped tables themselves.
#include "engine/layout_reader.hpp"
#include "engine/texts.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <set>

namespace {

// Reads the tables from disk again on each call and returns them by value, so no test sees
// another's changes. STORYGAME_ASSETS has to be defined by the build.
engine::Texts shipped() {
    return engine::read_languages(std::string(STORYGAME_ASSETS) + "/lang");
}

// Counts the bytes that do not have the form 10xxxxxx, which UTF-8 keeps for continuation bytes:
// an accented "é" is two bytes but one letter.
std::size_t letters(const std::string& s) {
    std::size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

} // namespace

TEST(Texts, TheSystemsFormsOfALanguageFindTheTableTheGameHas) {
    const engine::Texts texts = shipped();
    const std::pair<const char*, const char*> cases[] = {
        {"pt_BR.UTF-8", "pt-BR"},
        {"pt_PT", "pt-BR"},
        {"zh_CN", "zh-Hans"},
        {"zh-Hans-CN", "zh-Hans"},
        {"zh_TW.UTF-8", "zh-Hans"},
        {"de_AT.UTF-8", "de"},
        {"es-MX", "es"},
        {"ar_EG.UTF-8@euro", "ar"},
        {"ja_JP.eucJP", "ja"},
        {"EN-gb", "en"},
        {"en-XA", "en-XA"},
        {"C", ""},
        {"C.UTF-8", ""},
        {"POSIX", ""},
        {"", ""},
        {"sv_SE.UTF-8", ""},
    };
    for (const auto& [system, code] : cases) {
        const engine::Language* l = texts.match(system);
        // A null match becomes "", so the rows with an empty code expect that no table is found.
        EXPECT_EQ(l ? l->code : "", code) << system;
    }
}

TEST(Texts, AKeyMissingFromATableIsEnglishAndOneMissingEverywhereShowsItself) {
    engine::Texts texts;
    texts.add({"en", "English", "latin", false, {{"hello", "Hello"}, {"total", "Total {}"}}});
    texts.add({"de", "Deutsch", "latin", false, {{"total", "Summe {}"}}});
    // No language has been set yet, so the first table added is the current one.
    EXPECT_EQ(texts.current().code, "en");
    EXPECT_FALSE(texts.set("xx"));
    ASSERT_TRUE(texts.set("de"));
    EXPECT_EQ(texts.get("hello"), "Hello");
    EXPECT_EQ(engine::fill(texts.get("total"), "40"), "Summe 40");
    EXPECT_EQ(texts.get("no.such.key"), "no.such.key");
    EXPECT_EQ(texts.codes(), "en de");
}

TEST(Texts, ThePseudoLanguageIsAccentedAndLongerAndKeepsItsPlaceholders) {
    const engine::Texts texts = shipped();
    const engine::Language* pseudo = texts.find(engine::kPseudoCode);
    ASSERT_NE(pseudo, nullptr);
    const engine::Language& english = texts.languages().front();
    // With equal sizes, and at() throwing on a missing key in the loop, the two tables must have
    // exactly the same keys.
    ASSERT_EQ(pseudo->texts.size(), english.texts.size());
    for (const auto& [key, text] : english.texts) {
        const std::string& p = pseudo->texts.at(key);
        // Integer arithmetic rounds the bound down: 5 letters ask for at least 7, while a single
        // letter asks for just 1.
        EXPECT_GE(letters(p), letters(text) * 14 / 10) << key << ": " << p;
        EXPECT_EQ(p.find("{}") != std::string::npos, text.find("{}") != std::string::npos) << key;
        // Two plain letters side by side mean that text was left unaccented. The class leaves out
        // the small f, so an f next to another letter passes.
        EXPECT_FALSE(std::regex_search(p, std::regex("[a-eg-zA-Z]{2}"))) << key << ": " << p;
    }
}

// Every shipped table has every English key and no other (a misspelt key would never show), with
// the same placeholders; every key a layout names is in English.
TEST(Texts, EveryTableHasEveryKeyAndEveryLayoutKeyIsInTheTables) {
    const engine::Texts texts = shipped();
    const engine::Language& english = texts.languages().front();
    for (const engine::Language& l : texts.languages()) {
        std::set<std::string> keys;
        for (const auto& [key, text] : l.texts) {
            keys.insert(key);
            const auto it = english.texts.find(key);
            ASSERT_NE(it, english.texts.end()) << l.code << " has a key English lacks: " << key;
            // Compares whether a placeholder is present, not how many there are.
            EXPECT_EQ(text.find("{}") != std::string::npos, it->second.find("{}") != std::string::npos)
                << l.code << " " << key;
        }
        // The loop has shown that each key is also in English, so equal counts mean that none is
        // lacking.
        EXPECT_EQ(keys.size(), english.texts.size()) << l.code << " lacks keys";
        EXPECT_FALSE(l.name.empty());
    }
    const std::string scenes = std::string(STORYGAME_ASSETS) + "/scenes/";
    const nlohmann::json table = nlohmann::json::parse(*engine::read_layout_file(scenes + "build.json"));
    for (const auto& layout : table["scenes"]) {
        const std::string path = scenes + layout.get<std::string>();
        const std::string text = *engine::read_layout_file(path);
        // Searches the raw text, so a key is found only when written with one space after the
        // colon. The regex is a named variable because the iterator keeps a pointer to it.
        const std::regex key("\"key\": \"([^\"]+)\"");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator();
             ++it)
            EXPECT_TRUE(english.texts.count((*it)[1].str())) << path << " names " << (*it)[1].str();
    }
}

TEST(Texts, ABrokenTableIsRefusedNamingItsFileAndWhere) {
    struct Case {
        const char* table;
        const char* says;
    };
    // Each table goes wrong in one way: no name, an unknown direction, a number for a text, and a
    // bracket closed by the wrong sign.
    const Case cases[] = {
        {R"({"font": "latin", "direction": "ltr", "texts": {}})", "en.json: /name: expected a string"},
        {R"({"name": "E", "font": "latin", "direction": "up", "texts": {}})", "en.json: /direction"},
        {R"({"name": "E", "font": "latin", "direction": "ltr", "texts": {"a": 1}})", "en.json: /texts/a"},
        {R"({"name": "E", "font": "latin", "direction": "ltr", "texts": [})", "en.json: not JSON"},
    };
    for (const Case& c : cases) {
        testing_support::TempDir dir("texts");
        dir.write("languages.json", R"(["en"])");
        dir.write("en.json", c.table);
        try {
            engine::read_languages(dir.path().string());
            // Reached only if nothing was thrown; without it a table wrongly accepted would pass
            // unnoticed.
            ADD_FAILURE() << c.table << " was taken";
        } catch (const std::runtime_error& e) {
            // Looks for the expected words anywhere in the message, so the rest of its wording may
            // change freely.
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}
