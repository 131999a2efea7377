// Reading the command line with CLI11, and its usage text, which CLI11 lays out from the same
// options. The checks of values, and of which options go together, are ours, so that each
// mistake is one line in the game's own words.
#include "app/command_line.hpp"

#include "app/input_script.hpp"
#include "app/limits.hpp"
#include "app/usage_error.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <set>
#include <sstream>
#include <string_view>

namespace app {

namespace {
// A value option given no value gets this from CLI11; no argument can hold a NUL, so it tells a
// missing value from an empty one.
const std::string kNoValue(1, '\0');

// Both bounds are inclusive. std::from_chars stops at the first character it cannot use, so the
// test against the end of the text is what refuses "12x"; "+5" and " 5" fail at their first
// character, and a number too big for int sets `ec`.
int to_int(const std::string& flag, const std::string& text, int low, int high) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size() || v < low || v > high)
        throw UsageError(flag + " needs a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not " + in_quotes(text));
    return v;
}

// Accepts fractions and exponents: "2.5" gives 2.5 and "1e3" gives 1000.
double to_seconds(const std::string& flag, const std::string& text) {
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // std::from_chars also reads "nan" and "inf". NaN is neither below 0 nor above kLongestRun, so
    // without the isfinite test it would pass both range checks.
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(v) || v < 0 ||
        v > kLongestRun)
        throw UsageError(flag + " needs a number of seconds from 0 to " +
                         std::to_string(static_cast<int>(kLongestRun)) + " (a day), not " + in_quotes(text));
    return v;
}

// The range is that of the type, so no bounds are compared: "4294967296" overflows and sets `ec`,
// and "-1" fails because std::from_chars takes no minus sign for an unsigned number.
unsigned to_seed(const std::string& text) {
    unsigned v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size())
        throw UsageError("--seed needs a whole number from 0 to 4294967295, not " + in_quotes(text));
    return v;
}

// Needs at least one character before the extension, so ".png" alone is refused, while "a.PNG"
// passes. parse_command_line also uses this to tell the short form of --shot from the plain
// option.
bool is_png_name(const std::string& s) {
    if (s.size() < 5) return false;
    std::string tail = s.substr(s.size() - 4);
    // std::tolower is undefined for negative values other than EOF, which a plain char of a
    // non-ASCII name can be, hence the cast to unsigned char first.
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png";
}

// Splits at the first lower-case 'x' and leaves the rest to to_int: "1280x720" gives 1280 and 720,
// "1280x" fails on an empty height, and "1280x720x2" fails because "720x2" is not a whole number.
void size_from(const std::string& text, Options& o) {
    const auto x = text.find('x');
    if (x == std::string::npos)
        throw UsageError("--size needs WIDTHxHEIGHT, such as 1280x720, not " + in_quotes(text));
    o.width = to_int("--size width", text.substr(0, x), kSmallestSide, kLargestSide);
    o.height = to_int("--size height", text.substr(x + 1), kSmallestSide, kLargestSide);
}

// The help as it has always read: the synopsis, the options in one column, then the input lines.
class Layout : public CLI::Formatter {
  public:
    Layout() { column_width(19); }
    // Fixed text, not built from the declared options: a change to which options go together has
    // to be made here by hand as well as in parse_command_line.
    std::string make_usage(const CLI::App*, std::string) const override {
        return "Usage:\n"
               "  storygame [--trace FILE] [--settings FILE] [--record FILE]\n"
               "                                          play in a window from build index 0\n"
               "  storygame --headless [OPTIONS]          play with no window, for tests and tools\n"
               "  storygame --shot INDEX SECONDS FILE.png\n"
               "                                          short for --headless --scene INDEX\n"
               "                                          --seconds SECONDS --shot FILE.png\n"
               "  storygame --autoplay [--headless] [--shots DIR] [--trace FILE]\n"
               "  storygame --check                       checks the layouts and their files, then exits\n";
    }
    // Asks for a single name rather than all of them, so "-h,--help" is listed as --help; that is
    // why its help text mentions -h.
    std::string make_option_name(const CLI::Option* opt, bool) const override {
        return opt->get_name(false, false);
    }
};

// Goes through the table twice: first for the longest example, then to print each row with the
// help text in one column. A longest example of 20 characters gives a column width of 24.
std::string input_lines() {
    std::size_t width = 0;
    for (const ScriptLine& l : script_lines()) width = std::max(width, l.example.size() + 2);
    std::ostringstream out;
    for (const ScriptLine& l : script_lines())
        CLI::detail::format_help(out, std::string(l.example), std::string(l.help), width + 2);
    return out.str();
}

// Every option, in the order the help lists them, each handing what it is given to `o`.
// `given(flag)` is called once for each time a flag appears, in the order they appear.
void add_options(CLI::App& cli, Options& o, std::function<void(const std::string&)> given) {
    cli.formatter(std::make_shared<Layout>());
    cli.set_help_flag(); // ours is below, in its place in the list
    cli.allow_extras();  // to name the first unknown one in our words
    cli.footer("An input file (--input) has one event per line: a time in game seconds from the start\n"
               "of the run, up to a day, then what the child does; '#' starts a comment. Points are\n"
               "world units, within 1000 of the origin; a drag takes up to 60 s. A pointer line (tap,\n"
               "drag, press, move, release, cancel) may end in 'finger N', N from 1 to " +
               std::to_string(kMostFingers) +
               "; none is finger 1.\nA file has at most a million lines and 100 MB.\n" + input_lines() +
               "\n"
               "A bad option, value, file or input line stops the game before its first frame with one\n"
               "line on stderr and exit status 2, and so does an input line whose object is not on the\n"
               "stage when it plays; no partial output file is left behind.");

    // `to` is held by reference, so the Options passed to add_options must outlive the parse.
    // `given` and `name` are copied, because the callback runs after add_options has returned.
    const auto flag = [&](const char* name, bool& to, const char* help) {
        // trigger_on_parse runs the callback at each appearance of the flag, which lets `given`
        // notice a repeat. disable_flag_override makes CLI11 raise ArgumentMismatch for
        // --headless=1, and parse_command_line turns that into a UsageError.
        cli.add_flag_callback(
               name,
               [given, &to, name] {
                   given(name);
                   to = true;
               },
               help)
            ->disable_flag_override()
            ->trigger_on_parse();
    };
    // Takes one value, and none that looks like another option: `--trace --headless` lacks its FILE.
    const auto value = [&](const char* name, const char* label, const char* help,
                           std::function<void(const std::string&)> take) {
        // expected(0, 1) lets an option arrive without its value, so that the callback rather than
        // CLI11 reports it; default_str supplies the kNoValue it then looks for.
        cli.add_option(
               name,
               [given, name, label, take](const CLI::results_t& r) {
                   // Comes before the checks of the value, so a second --seed is reported as given
                   // twice even if its value is bad too.
                   given(name);
                   const std::string& v = r.empty() ? kNoValue : r.front();
                   // Tested apart from the empty case below: `--dump` at the end of the line lacks
                   // its value, while `--dump ""` was given an empty one, and the messages differ.
                   if (v == kNoValue)
                       throw UsageError(std::string(name) + " needs a value: " + name + " " + label);
                   if (v.empty()) throw UsageError(std::string(name) + " needs a value, not an empty one");
                   take(v);
                   return true;
               },
               help)
            ->option_text(label)
            ->expected(0, 1)
            ->default_str(kNoValue)
            ->trigger_on_parse();
    };
    // Makes a `take` that stores the text unchecked. It keeps a reference to the field, so the
    // field must still exist when the parse runs.
    const auto text = [](std::string& to) { return [&to](const std::string& v) { to = v; }; };

    flag("--headless", o.headless, "no window, no audio device, a fixed 1/60 s step");
    // 9999 is only a first limit, since the build table is not loaded yet; run_headless compares
    // the index with the table's real size.
    value("--scene", "INDEX", "headless: start at this build index (default 0)",
          [&o](const std::string& v) { o.scene = to_int("--scene", v, 0, 9999); });
    value("--seconds", "S",
          "headless: stop after S seconds of game time, up to a day (default: a\n"
          "second after the last event of --input, or with no input when the game\n"
          "quits)",
          [&o](const std::string& v) { o.seconds = to_seconds("--seconds", v); });
    value("--input", "FILE", "headless: scripted input, one event per line (below)", text(o.input));
    // "-" is stored like a file name; run_headless gives it its meaning.
    value("--trace", "FILE",
          "JSON lines, one per event (scene loads, by-name calls, tweens, sounds,\n"
          "URLs, ads); '-' prints them on stdout",
          text(o.trace));
    value("--dump", "FILE", "headless: at the end, the whole world as JSON", text(o.dump));
    value(
        "--shot", "FILE.png", "headless: at the end, what the window would show", [&o](const std::string& v) {
            if (!is_png_name(v))
                throw UsageError("--shot writes a PNG: the file name must end in .png, not " + in_quotes(v));
            o.shot = v;
        });
    value("--size", "WxH",
          "the window's size, or headless that of the pictures, 16 to 8192 a side\n(default 1280x720)",
          [&o](const std::string& v) { size_from(v, o); });
    flag("--autoplay", o.autoplay,
         "a scripted child plays the whole run, menu to finale and home, printing\n"
         "each scene as it is reached (with placing by tapping on, it taps the\n"
         "pieces); in a window, or with --headless");
    value("--shots", "DIR", "with --autoplay --headless: a picture of each scene in DIR", text(o.shots));
    value("--settings", "FILE",
          "keeps the grown-ups' choices in FILE; by default a window keeps them in\n"
          "the user's configuration folder, and a headless run only for the run,\n"
          "so that it plays the same anywhere",
          text(o.settings));
    value("--record", "FILE",
          "writes every pointer event, Back, key, pad button, suspend and resume of\n"
          "the run (window or headless) as an input script: the run time, the world\n"
          "point, and the name of the object under each press as a comment",
          text(o.record));
    // Left out, the optional stays empty, which run_headless tells apart from a given 0.
    value("--seed", "N",
          "fixes every draw of chance (the order of the grown-ups' gate, timed\n"
          "effects), 0 to 4294967295; by default a window draws a fresh one at each\n"
          "start and a headless run keeps 12345, so that it plays the same anywhere",
          [&o](const std::string& v) { o.seed = to_seed(v); });
    flag("--check", o.check,
         "checks every layout of the build table, the files they name and the\n"
         "objects their scripts look up, and does nothing else: exit 0, or 2 with\n"
         "one line per problem (every run checks the same before its first frame)");
    // Any non-empty code passes here, because the language tables are not read yet; take_settings
    // refuses one they lack.
    value("--lang", "CODE",
          "speaks this language (en es fr de it pt-BR nl pl tr ru ar hi id zh-Hans\n"
          "ja ko, or en-XA: English accented and 40% longer, for reviews); by default\n"
          "the grown-ups' choice, else the system's (LC_ALL, LC_MESSAGES, LANG), else\n"
          "English; a headless run speaks English unless told",
          text(o.lang));
    flag("--open-links", o.open_links,
         "store links (Rate, More games) go to the system's URL opener instead of a\n"
         "local card showing the address");
    // Listed here; "--help" and "-h" are caught before parsing, and CLI11 reads "-hh" as help too.
    cli.add_flag("-h,--help", o.help, "this text (also -h)")->disable_flag_override();
}
} // namespace

// Declares the options on a throwaway Options and asks for the help without parsing, so no
// callback runs and the empty `given` is enough.
std::string usage_text() {
    CLI::App cli;
    Options ignored;
    add_options(cli, ignored, [](const std::string&) {});
    return cli.help();
}

// Works in stages: help, rewriting of the short form, the parse, unknown arguments, then which
// options go together. Values are checked during the parse, so a bad value is reported before an
// unknown option, and both before a bad combination.
Options parse_command_line(const std::vector<std::string>& given) {
    std::vector<std::string> args = given;
    // Help wins over any mistake beside it; CLI11 would stop at the mistake first.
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
        // `--shot 3 2.5 a.png --size 640x480` becomes `--headless --scene 3 --seconds 2.5 --shot
        // a.png --size 640x480`. From here on both forms obey the same checks, so a further
        // --scene counts as given twice.
        std::vector<std::string> longer{"--headless", "--scene", args[1], "--seconds",
                                        args[2],      "--shot",  args[3]};
        longer.insert(longer.end(), args.begin() + 4, args.end());
        args = std::move(longer);
    }
    Options o;
    // Does two jobs: it catches repeats during the parse, and afterwards it tells which options
    // were given, which Options alone cannot show when a value equals its default.
    std::set<std::string> seen;
    CLI::App cli;
    add_options(cli, o, [&seen](const std::string& flag) {
        if (!seen.insert(flag).second) throw UsageError(flag + " is given twice");
    });
    std::vector<std::string> backwards(args.rbegin(), args.rend()); // as CLI11 takes them
    try {
        // This overload changes the vector it is given, so `args` is kept apart for the error
        // below and for the count that --check needs.
        cli.parse(backwards);
    } catch (const CLI::ArgumentMismatch&) {
        // A value given to a plain flag (--headless=1): CLI11 does not say which argument it was.
        const auto bad = std::find_if(args.begin(), args.end(), [](const std::string& a) {
            // rfind with position 0 matches only at the start, so this is a prefix test.
            return a.rfind("--", 0) == 0 && a.find('=') != std::string::npos;
        });
        throw UsageError("unknown option " + in_quotes(bad == args.end() ? args.front() : *bad) +
                         " (storygame --help lists them)");
    }
    // allow_extras makes CLI11 collect what it does not know instead of throwing. Stray words
    // without dashes end up here too, and only the first is named.
    if (const std::vector<std::string> unknown = cli.remaining(); !unknown.empty())
        throw UsageError("unknown option " + in_quotes(unknown.front()) + " (storygame --help lists them)");
    // Reached with help set when CLI11 itself recognised it, as in "-hh"; the combination checks
    // are skipped.
    if (o.help) return o;
    if (o.check) {
        // Counts arguments, not options, so even --lang and --open-links, which go with every
        // other kind of run, are refused beside --check.
        if (args.size() > 1) throw UsageError("--check goes alone");
        return o;
    }
    // From here `seen` is whittled down: what a kind of run allows is erased, and the window's
    // branch refuses whatever is left.
    seen.erase("--open-links"); // any run may hand store links to the system, in any language
    seen.erase("--lang");
    if (o.autoplay) {
        // These would set the start, length, input or closing output of a run that the autoplayer
        // directs itself. --trace, --settings, --size and --seed stay allowed, with a window or
        // without.
        for (const char* flag : {"--scene", "--seconds", "--input", "--dump", "--shot", "--record"})
            if (seen.count(flag)) throw UsageError(std::string(flag) + " does not go with --autoplay");
        if (!o.headless && seen.count("--shots"))
            throw UsageError("--shots works only with --autoplay --headless");
    } else if (seen.count("--shots")) {
        throw UsageError("--shots works only with --autoplay");
    } else if (!o.headless) {
        // A new option that should work in a window has to be added here; otherwise it is refused
        // as headless only.
        for (const char* flag : {"--trace", "--settings", "--record", "--size", "--seed"})
            seen.erase(flag); // a window too
        // The set is sorted, so with several left the alphabetically first is named: --dump before
        // --input, whatever their order on the command line.
        if (!seen.empty())
            throw UsageError(*seen.begin() +
                             " works only with --headless (the window always starts at build index 0)");
    }
    return o;
}

} // namespace app
