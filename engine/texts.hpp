// Texts: the tables of what the game says, one a language, and the language the game speaks now.
// A label names a key; the current language's table gives its words, English's when that table
// lacks the key. The tables are read from assets/lang (one JSON file a language, listed in
// assets/lang/languages.json) by read_languages().
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Language {
    std::string code; // BCP 47: en, pt-BR, zh-Hans...
    std::string name; // in its own words: "Español", "日本語"
    std::string font; // the face its letters are drawn in first (fonts/<font>.ttf)
    bool rtl = false; // written right to left
    std::map<std::string, std::string, std::less<>> texts;
};

class Texts {
  public:
    // The first language added is the fallback for every key another table lacks, and the one
    // spoken until set() picks another.
    void add(Language language);
    const std::vector<Language>& languages() const { return languages_; }
    const Language* find(std::string_view code) const;
    // The language a system names, in any of its forms: "pt_BR.UTF-8", "zh_CN", "de-AT", "C".
    // Null when the game has none that fits.
    const Language* match(std::string_view system) const;
    // Every code, separated by spaces, in the order they were added.
    std::string codes() const;

    // Speaks `code` from now on; false (and nothing changes) when it is not one of the tables.
    bool set(std::string_view code);
    const Language& current() const;
    bool empty() const { return languages_.empty(); }
    // The fallback and the current language alone, the current one spoken: the same words for
    // every key, without the other tables (a stand-in for a scene yet to come).
    Texts spoken() const;

    // The current language's text for `key`, the fallback's when it has none, and the key itself
    // when no table has it (so that a forgotten key shows as what it is).
    const std::string& get(std::string_view key) const;

  private:
    std::vector<Language> languages_;
    std::size_t current_ = 0;
};

// The words of a table with "{}" replaced by `arg`.
std::string fill(std::string_view text, std::string_view arg);

// The reviewers' language: English with every letter accented and every text 40% longer, between
// brackets, so that a text cut by its box or left in English shows at a glance.
inline constexpr std::string_view kPseudoCode = "en-XA";
Language pseudo_language(const Language& english);

// Reads assets/lang: languages.json, a list of codes, and <code>.json for each ({"name", "font",
// "direction": "ltr" | "rtl", "texts": {key: text}}); the pseudo-language is added after them.
// Throws std::runtime_error naming the file and what is wrong.
Texts read_languages(const std::string& folder);

} // namespace engine
