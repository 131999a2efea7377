// Reading the command line, and its usage text.
#include "app/command_line.hpp"

#include "app/input_script.hpp"
#include "app/limits.hpp"
#include "app/usage_error.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iterator>
#include <set>
#include <string_view>

namespace app {

namespace {
struct Flag {
    std::string_view name, value, help;
};
// Every flag, in the order the help lists them; those with a value take the next argument.
constexpr Flag kFlags[] = {
    {"--headless", "", "no window, no audio device, a fixed 1/60 s step"},
    {"--scene", "INDEX", "headless: start at this build index (default 0)"},
    {"--seconds", "S",
     "headless: stop after S seconds of game time, up to a day (default: run\n"
     "until the game quits)"},
    {"--input", "FILE", "headless: scripted input, one event per line (below)"},
    {"--trace", "FILE",
     "JSON lines, one per event (scene loads, by-name calls, tweens, sounds,\n"
     "URLs, ads); '-' prints them on stdout"},
    {"--dump", "FILE", "headless: at the end, the whole world as JSON"},
    {"--shot", "FILE.png", "headless: at the end, what the window would show"},
    {"--size", "WxH",
     "the window's size, or headless that of the pictures, 16 to 8192 a side\n(default 1280x720)"},
    {"--autoplay", "",
     "a scripted child plays the whole run, menu to finale and home, printing\n"
     "each scene as it is reached (with placing by tapping on, it taps the\n"
     "pieces); in a window, or with --headless"},
    {"--shots", "DIR", "with --autoplay --headless: a picture of each scene in DIR"},
    {"--settings", "FILE",
     "keeps the grown-ups' choices in FILE; by default a window keeps them in\n"
     "the user's configuration folder, and a headless run only for the run,\n"
     "so that it plays the same anywhere"},
    {"--record", "FILE",
     "writes every pointer event, Back, suspend and resume of the run (window or\n"
     "headless) as an input script: the run time, the world point, and the name\n"
     "of the object under each press as a comment"},
    {"--check", "",
     "checks every layout of the build table, the files they name and the\n"
     "objects their scripts look up, and does nothing else: exit 0, or 2 with\n"
     "one line per problem (every run checks the same before its first frame)"},
    {"--open-links", "",
     "store links (Rate, More games) go to the system's URL opener instead of a\n"
     "local card showing the address"},
    {"--help", "", "this text (also -h)"},
};

const Flag* flag_named(std::string_view name) {
    const auto it =
        std::find_if(std::begin(kFlags), std::end(kFlags), [&](const Flag& f) { return f.name == name; });
    return it == std::end(kFlags) ? nullptr : it;
}

int to_int(const std::string& flag, const std::string& text, int low, int high) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size() || v < low || v > high)
        throw UsageError(flag + " needs a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not " + in_quotes(text));
    return v;
}

double to_seconds(const std::string& flag, const std::string& text) {
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(v) || v < 0 ||
        v > kLongestRun)
        throw UsageError(flag + " needs a number of seconds from 0 to " +
                         std::to_string(static_cast<int>(kLongestRun)) + " (a day), not " + in_quotes(text));
    return v;
}

bool is_png_name(const std::string& s) {
    if (s.size() < 5) return false;
    std::string tail = s.substr(s.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png";
}

void size_from(const std::string& text, Options& o) {
    const auto x = text.find('x');
    if (x == std::string::npos)
        throw UsageError("--size needs WIDTHxHEIGHT, such as 1280x720, not " + in_quotes(text));
    o.width = to_int("--size width", text.substr(0, x), kSmallestSide, kLargestSide);
    o.height = to_int("--size height", text.substr(x + 1), kSmallestSide, kLargestSide);
}

std::string flag_column(const Flag& f) {
    std::string left = "  " + std::string(f.name);
    if (!f.value.empty()) left += " " + std::string(f.value);
    return left;
}

// Lays out "left  help" rows with the help in one column, continuing lines indented under it.
std::string rows(const std::vector<std::pair<std::string, std::string_view>>& items) {
    std::size_t width = 0;
    for (const auto& [left, help] : items) width = std::max(width, left.size());
    width += 2;
    std::string out;
    for (const auto& [left, help] : items) {
        out += left + std::string(width - left.size(), ' ');
        for (const char c : help) out += c == '\n' ? "\n" + std::string(width, ' ') : std::string(1, c);
        out += '\n';
    }
    return out;
}
} // namespace

std::string usage_text() {
    std::vector<std::pair<std::string, std::string_view>> flags;
    for (const Flag& f : kFlags) flags.emplace_back(flag_column(f), f.help);
    std::vector<std::pair<std::string, std::string_view>> lines;
    for (const ScriptLine& l : script_lines()) lines.emplace_back("  " + std::string(l.example), l.help);
    return "Usage:\n"
           "  storygame [--trace FILE] [--settings FILE] [--record FILE]\n"
           "                                          play in a window from build index 0\n"
           "  storygame --headless [OPTIONS]          play with no window, for tests and tools\n"
           "  storygame --shot INDEX SECONDS FILE.png\n"
           "                                          short for --headless --scene INDEX\n"
           "                                          --seconds SECONDS --shot FILE.png\n"
           "  storygame --autoplay [--headless] [--shots DIR] [--trace FILE]\n"
           "  storygame --check                       checks the layouts and their files, then exits\n"
           "\n"
           "Options:\n" +
           rows(flags) +
           "\n"
           "An input file (--input) has one event per line: a time in game seconds from the start\n"
           "of the run, up to a day, then what the child does; '#' starts a comment. Points are\n"
           "world units, within 1000 of the origin; a drag takes up to 60 s.\n" +
           rows(lines) +
           "\n"
           "A bad option, value, file or input line stops the game before its first frame with one\n"
           "line on stderr and exit status 2, and so does an input line whose object is not on the\n"
           "stage when it plays; no partial output file is left behind.\n";
}

Options parse_command_line(const std::vector<std::string>& given) {
    std::vector<std::string> args = given;
    if (std::find_if(args.begin(), args.end(),
                     [](const std::string& a) { return a == "--help" || a == "-h"; }) != args.end()) {
        Options o;
        o.help = true;
        return o;
    }
    // The short form: --shot INDEX SECONDS FILE.png, then any other headless options.
    if (!args.empty() && args[0] == "--shot" && (args.size() < 2 || !is_png_name(args[1]))) {
        if (args.size() < 4)
            throw UsageError("--shot needs INDEX SECONDS FILE.png, or --headless ... --shot FILE.png");
        std::vector<std::string> longer{"--headless", "--scene", args[1], "--seconds",
                                        args[2],      "--shot",  args[3]};
        longer.insert(longer.end(), args.begin() + 4, args.end());
        args = std::move(longer);
    }
    Options o;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        const Flag* known = flag_named(flag);
        if (!known) throw UsageError("unknown option " + in_quotes(flag) + " (storygame --help lists them)");
        if (!seen.insert(flag).second) throw UsageError(flag + " is given twice");
        if (known->value.empty()) {
            (flag == "--headless"   ? o.headless
             : flag == "--autoplay" ? o.autoplay
             : flag == "--check"    ? o.check
                                    : o.open_links) = true;
            continue;
        }
        if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
            throw UsageError(flag + " needs a value: " + flag + " " + std::string(known->value));
        const std::string& value = args[++i];
        if (value.empty()) throw UsageError(flag + " needs a value, not an empty one");
        if (flag == "--scene")
            o.scene = to_int(flag, value, 0, 9999);
        else if (flag == "--seconds")
            o.seconds = to_seconds(flag, value);
        else if (flag == "--input")
            o.input = value;
        else if (flag == "--trace")
            o.trace = value;
        else if (flag == "--dump")
            o.dump = value;
        else if (flag == "--shots")
            o.shots = value;
        else if (flag == "--settings")
            o.settings = value;
        else if (flag == "--record")
            o.record = value;
        else if (flag == "--size")
            size_from(value, o);
        else if (flag == "--shot") {
            if (!is_png_name(value))
                throw UsageError("--shot writes a PNG: the file name must end in .png, not " +
                                 in_quotes(value));
            o.shot = value;
        }
    }
    if (o.check) {
        if (args.size() > 1) throw UsageError("--check goes alone");
        return o;
    }
    seen.erase("--open-links"); // any run may hand store links to the system
    if (o.autoplay) {
        for (const char* flag : {"--scene", "--seconds", "--input", "--dump", "--shot", "--record"})
            if (seen.count(flag)) throw UsageError(std::string(flag) + " does not go with --autoplay");
        if (!o.headless && seen.count("--shots"))
            throw UsageError("--shots works only with --autoplay --headless");
    } else if (seen.count("--shots")) {
        throw UsageError("--shots works only with --autoplay");
    } else if (!o.headless) {
        for (const char* flag : {"--trace", "--settings", "--record", "--size"})
            seen.erase(flag); // a window too
        if (!seen.empty())
            throw UsageError(*seen.begin() +
                             " works only with --headless (the window always starts at build index 0)");
    }
    return o;
}

} // namespace app
