/*
 * Finds a drawing's frame by scanning the text of its root start tag, without an XML parser.
 * svg_view_box cuts the tag out, attributes() splits it into names and values that point into the
 * same text, and numbers() reads the values that matter. svg_has_picture is the looser test: it
 * looks for attribute names in the root tag, then tries svg_view_box, and last settles for a shape
 * element anywhere in the text.
 */
#include "platform/sdl/svg_frame.hpp"

#include <array>
#include <charconv>
#include <vector>

namespace sdl {

namespace {
struct Attribute {
    std::string_view name, value;
};

// The comma counts as space so that "0,0,24,24" and "0 0 24 24" read alike.
bool space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',';
}

// The attributes of a start tag's text (without "<svg" and ">"); false when it does not parse.
bool attributes(std::string_view tag, std::vector<Attribute>& out) {
    std::size_t i = 0;
    while (true) {
        while (i < tag.size() && space(tag[i])) ++i;
        if (i >= tag.size() || tag[i] == '/') return true;
        const std::size_t begin = i;
        while (i < tag.size() && tag[i] != '=' && !space(tag[i])) ++i;
        const std::string_view name = tag.substr(begin, i - begin);
        while (i < tag.size() && space(tag[i])) ++i;
        if (i >= tag.size() || tag[i] != '=') return false;
        ++i;
        while (i < tag.size() && space(tag[i])) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return false;
        const char quote = tag[i++];
        // Only the quote that opened the value closes it, so the other kind may stand inside.
        const std::size_t close = tag.find(quote, i);
        if (close == std::string_view::npos) return false;
        out.push_back({name, tag.substr(i, close - i)});
        i = close + 1;
    }
}

// Up to four plain numbers (a trailing "px" is allowed on a single one).
int numbers(std::string_view text, std::array<double, 4>& out) {
    int n = 0;
    std::size_t i = 0;
    while (n < 4) {
        while (i < text.size() && space(text[i])) ++i;
        if (i >= text.size()) break;
        const auto [end, ec] =
            std::from_chars(text.data() + i, text.data() + text.size(), out[static_cast<std::size_t>(n)]);
        if (ec != std::errc{}) return -1;
        i = static_cast<std::size_t>(end - text.data());
        ++n;
        if (text.substr(i, 2) == "px") i += 2;
    }
    while (i < text.size() && space(text[i])) ++i;
    // Anything left over makes the whole value unusable: "100%" stops at the percent sign and
    // gives -1, as does a fifth number, while "24px" gives 1.
    return i == text.size() ? n : -1;
}
} // namespace

std::optional<std::array<double, 4>> svg_view_box(std::string_view svg) {
    const std::size_t open = svg.find("<svg");
    // The character after "<svg" must be a space, which keeps a longer element name from passing
    // as the root.
    if (open == std::string_view::npos || open + 4 >= svg.size() || !space(svg[open + 4]))
        return std::nullopt;
    const std::size_t close = svg.find('>', open);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view tag = svg.substr(open + 4, close - open - 4);
    if (tag.find_last_not_of(" \t\r\n") != std::string_view::npos &&
        tag[tag.find_last_not_of(" \t\r\n")] == '/')
        return std::nullopt; // an empty drawing
    std::vector<Attribute> attrs;
    if (!attributes(tag, attrs)) return std::nullopt;

    std::array<double, 4> box{}, w{}, h{};
    bool have_box = false, have_w = false, have_h = false;
    for (const Attribute& a : attrs) {
        if (a.name == "viewBox")
            have_box = numbers(a.value, box) == 4;
        else if (a.name == "width")
            have_w = numbers(a.value, w) == 1;
        else if (a.name == "height")
            have_h = numbers(a.value, h) == 1;
    }
    if (!have_box) {
        if (!have_w || !have_h) return std::nullopt;
        // Without a usable viewBox the size becomes the frame, from the origin: width="40"
        // height="30px" gives 0, 0, 40, 30.
        box = {0, 0, w[0], h[0]};
    }
    if (box[2] <= 0 || box[3] <= 0) return std::nullopt;
    return box;
}

bool svg_has_picture(std::string_view svg) {
    const std::size_t root = svg.find("<svg");
    if (root == std::string_view::npos) return false;
    // With no '>' the length is huge and substr cuts it to the end of the text.
    const std::string_view tag = svg.substr(root, svg.find('>', root) - root);
    const auto has = [&](std::string_view attribute) {
        return tag.find(attribute) != std::string_view::npos;
    };
    // The leading space keeps "stroke-width=" from passing as a width; svg_view_box catches what
    // these plain searches miss, such as an attribute after a line break.
    if ((has(" width=") && has(" height=")) || has(" viewBox=") || svg_view_box(svg)) return true;
    for (const char* shape : {"<path", "<rect", "<circle", "<ellipse", "<polygon", "<polyline", "<line"})
        if (svg.find(shape) != std::string_view::npos) return true;
    return false;
}

} // namespace sdl
