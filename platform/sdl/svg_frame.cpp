#include "platform/sdl/svg_frame.hpp"

#include <array>
#include <charconv>
#include <cstdio>
#include <vector>

namespace sdl {

namespace {
struct Attribute {
    std::string_view name, value;
    std::size_t begin, end; // the whole attribute, within the tag
};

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
        const std::size_t close = tag.find(quote, i);
        if (close == std::string_view::npos) return false;
        out.push_back({name, tag.substr(i, close - i), begin, close + 1});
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
    return i == text.size() ? n : -1;
}
} // namespace

std::optional<std::string> reframe_svg(std::string_view svg, int width, int height, int x, int y, int part_w,
                                       int part_h) {
    if (width <= 0 || height <= 0 || part_w <= 0 || part_h <= 0 || x < 0 || y < 0 || x + part_w > width ||
        y + part_h > height)
        return std::nullopt;
    const std::size_t open = svg.find("<svg");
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
        box = {0, 0, w[0], h[0]};
    }
    if (box[2] <= 0 || box[3] <= 0) return std::nullopt;

    // The part's share of the view, in the drawing's own units.
    const double unit_x = box[2] / width, unit_y = box[3] / height;
    char frame[240];
    std::snprintf(frame, sizeof frame,
                  " width=\"%d\" height=\"%d\" viewBox=\"%.9g %.9g %.9g %.9g\" preserveAspectRatio=\"none\"",
                  part_w, part_h, box[0] + x * unit_x, box[1] + y * unit_y, part_w * unit_x, part_h * unit_y);
    std::string out;
    out.reserve(svg.size() + sizeof frame);
    out.append(svg.substr(0, open + 4));
    std::size_t at = 0;
    for (const Attribute& a : attrs) {
        if (a.name != "viewBox" && a.name != "width" && a.name != "height" && a.name != "preserveAspectRatio")
            continue;
        out.append(tag.substr(at, a.begin - at));
        at = a.end;
    }
    out.append(tag.substr(at));
    out.append(frame);
    out.append(svg.substr(close));
    return out;
}

bool svg_has_picture(std::string_view svg) {
    const std::size_t root = svg.find("<svg");
    if (root == std::string_view::npos) return false;
    const std::string_view tag = svg.substr(root, svg.find('>', root) - root);
    const auto has = [&](std::string_view attribute) {
        return tag.find(attribute) != std::string_view::npos;
    };
    if ((has(" width=") && has(" height=")) || has(" viewBox=") || reframe_svg(svg, 1, 1, 0, 0, 1, 1))
        return true;
    for (const char* shape : {"<path", "<rect", "<circle", "<ellipse", "<polygon", "<polyline", "<line"})
        if (svg.find(shape) != std::string_view::npos) return true;
    return false;
}

} // namespace sdl
