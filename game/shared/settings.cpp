// Reading, writing and applying the grown-ups' choices.
#include "game/shared/settings.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <sstream>

namespace game {

namespace {
struct Entry {
    const char* name;
    bool Choices::*flag;
};
// Both to_text and from_text walk this table, so a switch without a row here is neither saved nor
// read. The order of the rows is the order of the lines written. Renaming a row makes from_text
// refuse every text saved under the old name.
constexpr Entry kEntries[] = {
    {"music", &Choices::music},
    {"sounds", &Choices::sounds},
    {"tap_to_place", &Choices::tap_to_place},
    {"link_gate", &Choices::link_gate},
    {"hint_hand", &Choices::hint_hand},
    {"one_key", &Choices::one_key},
};

// How long the focus rests with one key: seconds within the panel's bounds.
bool read_seconds(const std::string& value, float& out) {
    float v = 0;
    // from_chars stops at the first character that is no part of the number, so `end` has to reach
    // the end of the word: "1.5s" is refused.
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    // The bounds are written as negated comparisons so that "nan", which from_chars accepts, fails
    // them too.
    if (ec != std::errc{} || end != value.data() + value.size() || !(v >= Choices::kFastestStep) ||
        !(v <= Choices::kSlowestStep))
        return false;
    out = v;
    return true;
}
} // namespace

std::string to_text(const Choices& c) {
    std::string text;
    for (const Entry& e : kEntries) text += std::string(e.name) + (c.*e.flag ? " on\n" : " off\n");
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "step_seconds %g\n", static_cast<double>(c.step_seconds));
    text += seconds;
    // An empty code gets no line at all, since from_text refuses a name without a value.
    if (!c.language.empty()) text += "language " + c.language + "\n";
    return text;
}

// All or nothing: one bad line drops the whole text, the good lines before it too. When a name is
// given twice the last line wins.
std::optional<Choices> from_text(std::string_view text) {
    Choices c;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string name, value, extra;
        if (!(words >> name)) continue; // a blank line
        if (!(words >> value) || (words >> extra)) return std::nullopt;
        if (name == "language") {
            // Any code-like word: whether the game has it is asked when the run starts.
            const bool code_like =
                value.size() <= 16 && std::all_of(value.begin(), value.end(), [](char ch) {
                    // isalnum is undefined for negative values, which a plain char may hold for
                    // bytes above 127, hence the cast.
                    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_';
                });
            if (!code_like) return std::nullopt;
            c.language = value;
            continue;
        }
        if (name == "step_seconds") {
            if (!read_seconds(value, c.step_seconds)) return std::nullopt;
            continue;
        }
        const Entry* entry = nullptr;
        for (const Entry& e : kEntries)
            if (name == e.name) entry = &e;
        if (!entry || (value != "on" && value != "off")) return std::nullopt;
        c.*entry->flag = value == "on";
    }
    return c;
}

Settings& Settings::Instance() {
    static Settings settings;
    return settings;
}

// The store is kept by pointer, so it must live until forget() or the next attach(). `log` must
// hold a function, as it is called here without a check.
void Settings::attach(engine::SettingsStore& store, Log log) {
    store_ = &store;
    log_ = std::move(log);
    choices_ = {};
    const std::optional<std::string> text = store.read();
    if (!text) {
        log_("no settings read from " + store.where() + ": the defaults");
        return;
    }
    // The size is checked first, so an oversized text is never parsed and counts as unreadable.
    const std::optional<Choices> c = text->size() <= engine::kSettingsBytes ? from_text(*text) : std::nullopt;
    if (c)
        choices_ = *c;
    else
        log_("the settings in " + store.where() + " cannot be read: the defaults");
}

void Settings::forget() {
    choices_ = {};
    store_ = nullptr;
    log_ = nullptr;
}

void Settings::set(const Choices& c, engine::World& world) {
    choices_ = c;
    // Applied before saving, so the change is heard even when there is no store or the write
    // fails.
    apply(world);
    if (!store_) return;
    if (const std::string err = store_->write(to_text(c)); !err.empty() && log_)
        log_("the settings were not kept: " + err);
}

void Settings::apply(engine::World& world) const {
    world.set_music_on(choices_.music);
    world.set_sounds_on(choices_.sounds);
}

void Settings::start_language(engine::World& world, std::string_view forced,
                              const std::vector<std::string>& system) const {
    const engine::Texts& texts = world.texts();
    // A forced language the game lacks falls through to the choice, without a log line here.
    if (!forced.empty() && world.set_language(forced)) return;
    if (!choices_.language.empty()) {
        if (world.set_language(choices_.language)) return;
        world.log("the chosen language " + choices_.language + " is not one the game has: " + texts.codes());
    }
    std::string passed;
    for (const std::string& s : system) {
        if (const engine::Language* l = texts.match(s)) {
            world.set_language(l->code);
            return;
        }
        // Cuts the encoding off: "de_DE.UTF-8" gives "de_DE", and "C.UTF-8" gives "C", which names
        // no language and so stays out of the log line.
        const std::string tag = s.substr(0, s.find('.'));
        if (!tag.empty() && tag != "C" && tag != "POSIX") passed += (passed.empty() ? "" : " ") + s;
    }
    if (!passed.empty()) world.log("the system's languages (" + passed + ") are none the game has: English");
    // The fallback is the first language in the list; with no texts at all none is set.
    if (!texts.empty()) world.set_language(texts.languages().front().code);
}

} // namespace game
