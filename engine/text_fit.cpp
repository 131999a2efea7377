// Breaking a label into lines and choosing its size.
#include "engine/text_fit.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {

namespace {
// Each try is this much smaller than the one before: steps a reader does not notice.
constexpr float kStep = 0.96f;
constexpr float kLeast = 0.01f; // a hundredth of a unit: no label is meant smaller

bool continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// After these a long address breaks well: "market://details?id=" / "com.example.game".
bool breaks_after(std::string_view s, std::size_t i) {
    const char c = s[i];
    if (c == '/') return i + 1 < s.size() && s[i + 1] != '/';
    return c == '?' || c == '&' || c == '=' || c == '-';
}

// Closing punctuation keeps to the letter before it, in scripts without spaces as in others: no
// line starts with "？" or "。".
bool closes(std::string_view s) {
    static constexpr std::string_view kClosing[] = {"？", "！", "。", "、", "，", "：", "；",
                                                    "）", "」", "』", "》", "ー", "…",  "?",
                                                    "!",  ".",  ",",  ":",  ";",  ")"};
    for (std::string_view c : kClosing)
        if (s.substr(0, c.size()) == c) return true;
    return false;
}

std::string_view trim_end(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

struct Wrapper {
    const TextMetrics& m;
    float width;      // of a line, letters 1 unit high
    std::size_t most; // lines: the last one takes the rest, however wide
    std::vector<std::string_view>& out;
    float widest = 0;
    std::vector<std::size_t> ends; // reused by longest()

    bool fits(std::string_view line) const { return m.width(trim_end(line)) <= width; }

    void put(std::string_view line) {
        line = trim_end(line);
        widest = std::max(widest, m.width(line));
        out.push_back(line);
    }

    // The longest start of `rest` that fits and ends where the kind of break `at` allows. Widths
    // grow with the length, so the ends are searched by halves: a long text costs a few
    // measurements a line, not one a letter.
    template <class At> std::size_t longest(std::string_view rest, At at) {
        ends.clear();
        for (std::size_t e = 1; e < rest.size(); ++e)
            if (at(rest, e)) ends.push_back(e);
        std::size_t lo = 0, hi = ends.size(); // ends[0, lo) fit, ends[hi, ...) do not
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (fits(rest.substr(0, ends[mid])))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo ? ends[lo - 1] : 0;
    }

    void paragraph(std::string_view rest) {
        if (rest.empty()) {
            out.push_back(rest);
            return;
        }
        while (!rest.empty()) {
            if (out.size() + 1 >= most || fits(rest)) {
                put(rest);
                return;
            }
            std::size_t end = longest(rest, [](std::string_view s, std::size_t e) { return s[e] == ' '; });
            if (!end)
                end = longest(rest, [](std::string_view s, std::size_t e) {
                    return s[e] != ' ' && breaks_after(s, e - 1);
                });
            if (!end)
                end = longest(rest, [](std::string_view s, std::size_t e) {
                    return !continuation(s[e]) && !closes(s.substr(e));
                });
            if (!end) // not even one letter fits: it stands alone on its line
                for (end = 1; end < rest.size() && continuation(rest[end]);) ++end;
            put(rest.substr(0, end));
            rest.remove_prefix(end);
            while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        }
    }
};

struct Lines {
    std::vector<std::string_view> lines;
    float widest = 0; // letters 1 unit high
};

Lines wrap(std::string_view text, float width, const TextMetrics& m, std::size_t most = SIZE_MAX) {
    Lines l;
    Wrapper w{m, width, most, l.lines, 0, {}};
    for (std::size_t start = 0;;) {
        const std::size_t nl = text.find('\n', start);
        w.paragraph(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    l.widest = w.widest;
    return l;
}

FittedText fitted(const Lines& l, float size) {
    FittedText f;
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        if (i) f.text += '\n';
        f.text += l.lines[i];
    }
    f.lines = static_cast<int>(l.lines.size());
    f.size = size;
    f.width = l.widest * size;
    return f;
}
} // namespace

FittedText fit_text(const TextToFit& label, const TextMetrics& m) {
    if (label.text.empty() || label.size <= 0) return {};
    if (label.box.x <= 0) {
        Lines l = wrap(label.text, 1e30f, m);
        return fitted(l, label.size);
    }
    // A floor of nothing would never end the steps down.
    const float floor = std::min(label.size, std::max(label.min_size, kLeast));
    const auto within = [&](const Lines& l, float size) {
        const auto n = static_cast<float>(l.lines.size());
        return static_cast<int>(l.lines.size()) <= label.lines && l.widest * size <= label.box.x &&
               (label.box.y <= 0 || n * m.line_height * size <= label.box.y);
    };
    // Try k is the label's size less k steps, down to the floor at try `last`. A smaller size fits
    // wherever a larger one does, so the first that fits is found by halves.
    int last = 0;
    for (float size = label.size; size > floor; size *= kStep) ++last;
    const auto size_of = [&](int k) { return k >= last ? floor : label.size * std::pow(kStep, float(k)); };
    const auto attempt = [&](int k) { return wrap(label.text, label.box.x / size_of(k), m); };
    Lines l = attempt(0);
    if (within(l, label.size)) return fitted(l, label.size);
    l = attempt(last);
    if (!within(l, floor)) {
        // On no more lines than it may have, however wide the last: narrowed, not taller.
        FittedText f =
            fitted(wrap(label.text, label.box.x / floor, m, static_cast<std::size_t>(label.lines)), floor);
        f.fits = false;
        if (f.width > label.box.x) f.squeeze = label.box.x / f.width;
        return f;
    }
    int lo = 0, hi = last; // try lo does not fit, try hi does, and l is hi's
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        Lines at = attempt(mid);
        if (within(at, size_of(mid))) {
            hi = mid;
            l = std::move(at);
        } else {
            lo = mid;
        }
    }
    return fitted(l, size_of(hi));
}

} // namespace engine
