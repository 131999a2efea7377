// The language tables: lookup with English behind, the system's names of languages, the
// reviewers' pseudo-language and reading the tables from their folder.
#include "engine/texts.hpp"

#include "engine/layout_reader.hpp"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {

namespace {
std::string lower(std::string_view s) {
    std::string out(s);
    // The inner cast matters: std::tolower is undefined for the negative values a plain char may
    // hold in UTF-8 bytes.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// "pt_BR.UTF-8" -> "pt-br", "sr_RS@latin" -> "sr-rs".
std::string tag_of(std::string_view system) {
    // find() gives npos, the largest value, for a mark that is absent, so min picks whichever
    // comes first and keeps the whole name when there is neither.
    system = system.substr(0, std::min(system.find('.'), system.find('@')));
    std::string tag = lower(system);
    std::replace(tag.begin(), tag.end(), '_', '-');
    return tag;
}

// The result points into the argument, so a temporary passed here must outlive its use; in match()
// it lasts until the comparison is done.
std::string_view primary(std::string_view tag) {
    return tag.substr(0, tag.find('-'));
}
} // namespace

void Texts::add(Language language) {
    // Growing the vector may move the tables, so pointers and references from find(), match(),
    // current() or get() must not be kept across an add().
    languages_.push_back(std::move(language));
}

const Language* Texts::find(std::string_view code) const {
    for (const Language& l : languages_)
        if (l.code == code) return &l;
    return nullptr;
}

const Language* Texts::match(std::string_view system) const {
    const std::string tag = tag_of(system);
    // "C.UTF-8" has become "c" by now; such locales name no language.
    if (tag.empty() || tag == "c" || tag == "posix") return nullptr;
    // Exact tags are tried over the whole list first: with pt-PT added before pt-BR, "pt_BR" must
    // not stop at pt-PT.
    for (const Language& l : languages_)
        if (lower(l.code) == tag) return &l;
    // Otherwise the language alone: de-AT is German, es-MX Spanish, pt-PT the Portuguese we have,
    // zh-CN, zh-SG and zh-TW the Chinese we have; the pseudo-language only by its own code.
    for (const Language& l : languages_)
        if (l.code != kPseudoCode && primary(lower(l.code)) == primary(tag)) return &l;
    return nullptr;
}

std::string Texts::codes() const {
    std::string out;
    for (const Language& l : languages_) out += (out.empty() ? "" : " ") + l.code;
    return out;
}

bool Texts::set(std::string_view code) {
    for (std::size_t i = 0; i < languages_.size(); ++i)
        if (languages_[i].code == code) {
            // An index, not a pointer, so it stays right when the vector grows or the whole object
            // is copied.
            current_ = i;
            return true;
        }
    return false;
}

Texts Texts::spoken() const {
    Texts out;
    if (languages_.empty()) return out;
    // The fallback must stay in front, where get() looks for it; when it is also the current
    // language, one copy serves as both.
    out.add(languages_.front());
    if (current_ != 0) {
        out.add(languages_[current_]);
        out.current_ = 1;
    }
    return out;
}

const Language& Texts::current() const {
    // Static, so the reference returned stays valid when there are no tables.
    static const Language none;
    return languages_.empty() ? none : languages_[current_];
}

const std::string& Texts::get(std::string_view key) const {
    if (!languages_.empty()) {
        const auto& own = languages_[current_].texts;
        if (auto it = own.find(key); it != own.end()) return it->second;
        const auto& fallback = languages_.front().texts;
        if (auto it = fallback.find(key); it != fallback.end()) return it->second;
    }
    // A missing key is returned through this buffer, which the next missing key on the same thread
    // overwrites: copy the result to keep it.
    thread_local std::string shown;
    shown.assign(key);
    return shown;
}

std::string fill(std::string_view text, std::string_view arg) {
    // Only the first "{}" is replaced, and `arg` is not searched: "{} of {}" with "3" gives "3 of
    // {}".
    const std::size_t at = text.find("{}");
    if (at == std::string_view::npos) return std::string(text);
    std::string out(text.substr(0, at));
    out.append(arg);
    out.append(text.substr(at + 2));
    return out;
}

Language pseudo_language(const Language& english) {
    // Each ASCII letter's accented form where the Latin face has one.
    static const char* const kUpper[26] = {"Å", "B", "Ç", "Đ", "Ë", "F", "Ĝ", "Ĥ", "Î", "Ĵ", "Ķ", "Ļ", "M",
                                           "Ñ", "Ö", "Þ", "Q", "Ŕ", "Š", "Ţ", "Û", "V", "Ŵ", "X", "Ý", "Ž"};
    static const char* const kLower[26] = {"å", "b", "ç", "đ", "é", "ƒ", "ĝ", "ĥ", "î", "ĵ", "ķ", "ļ", "m",
                                           "ñ", "ö", "þ", "q", "ŕ", "š", "ţ", "û", "v", "ŵ", "x", "ý", "ž"};
    Language pseudo{std::string(kPseudoCode), "[Þšéûđö]", english.font, false, {}};
    for (const auto& [key, text] : english.texts) {
        std::string out = "[";
        std::size_t letters = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            // The placeholder passes through whole, so that fill() still finds it in the pseudo
            // text; it counts as one letter below.
            if (c == '{' && i + 1 < text.size() && text[i + 1] == '}') {
                out += "{}";
                ++i;
            } else if (c >= 'a' && c <= 'z') {
                out += kLower[c - 'a'];
            } else if (c >= 'A' && c <= 'Z') {
                out += kUpper[c - 'A'];
            } else {
                out += c;
            }
            // Bytes of the form 10xxxxxx continue a UTF-8 character, so only its first byte counts
            // and "é" is one letter.
            letters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }
        // 40% more, in words a reader sees are filler; whole letters, so the text stays UTF-8.
        static constexpr std::string_view kFill = " ŀöŕém îþšûm đöļöŕ šîţ åméţ çöñšéçţéţûŕ";
        // Two fifths rounded up: 4 letters get 2 more, 10 get 4.
        const std::size_t more = (letters * 2 + 4) / 5;
        for (std::size_t added = 0, i = 0; added < more; ++added) {
            // Copies a first byte and then its continuation bytes. The filler starts with a space,
            // so wrapping round to index 0 also ends a character.
            do {
                out += kFill[i];
                i = (i + 1) % kFill.size();
            } while ((static_cast<unsigned char>(kFill[i]) & 0xC0) == 0x80);
        }
        out += "]";
        pseudo.texts.emplace(key, std::move(out));
    }
    return pseudo;
}

Texts read_languages(const std::string& folder) {
    using json = nlohmann::json;
    const auto read = [&](const std::string& path) {
        const std::optional<std::string> text = read_layout_file(path);
        if (!text) throw std::runtime_error(path + ": cannot read the file");
        // With exceptions turned off, a syntax error comes back as a discarded value, which lets
        // the error name the file.
        json j = json::parse(*text, nullptr, false);
        if (j.is_discarded()) throw std::runtime_error(path + ": not JSON");
        return j;
    };
    Texts texts;
    const std::string index = folder + "/languages.json";
    const json codes = read(index);
    // An empty list is refused here because the pseudo-language below needs a first table to build
    // on.
    if (!codes.is_array() || codes.empty()) throw std::runtime_error(index + ": expected a list of codes");
    for (const json& code : codes) {
        if (!code.is_string()) throw std::runtime_error(index + ": expected a list of codes");
        const std::string path = folder + "/" + code.get<std::string>() + ".json";
        const json j = read(path);
        const auto text_at = [&](const char* key) {
            // contains() goes first: operator[] on a const json requires the key to exist. It is
            // also false when the file holds something other than an object.
            if (!j.contains(key) || !j[key].is_string())
                throw std::runtime_error(path + ": /" + key + ": expected a string");
            return j[key].get<std::string>();
        };
        Language l{code.get<std::string>(), text_at("name"), text_at("font"), false, {}};
        const std::string direction = text_at("direction");
        if (direction != "ltr" && direction != "rtl")
            throw std::runtime_error(path + ": /direction: expected \"ltr\" or \"rtl\"");
        l.rtl = direction == "rtl";
        if (!j.contains("texts") || !j["texts"].is_object())
            throw std::runtime_error(path + ": /texts: expected an object of texts");
        for (const auto& [key, value] : j["texts"].items()) {
            if (!value.is_string())
                throw std::runtime_error(path + ": /texts/" + key + ": expected a string");
            l.texts.emplace(key, value.get<std::string>());
        }
        if (texts.find(l.code)) throw std::runtime_error(index + ": " + l.code + " is listed twice");
        texts.add(std::move(l));
    }
    // Built from the first language listed, which is therefore the fallback too, and added last so
    // that it doesn't take that place. The new table is complete before add() can move the one it
    // was read from.
    texts.add(pseudo_language(texts.languages().front()));
    return texts;
}

} // namespace engine
