// Reading the command line.
#include "app/command_line.hpp"

#include "app/usage_error.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <set>

namespace app {

namespace {
int to_int(const std::string& flag, const std::string& text, int low, int high) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size() || v < low || v > high)
        throw UsageError(flag + " needs a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not '" + text + "'");
    return v;
}

double to_seconds(const std::string& flag, const std::string& text) {
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(v) || v < 0)
        throw UsageError(flag + " needs a number of seconds, not '" + text + "'");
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
        throw UsageError("--size needs WIDTHxHEIGHT, such as 1280x720, not '" + text + "'");
    o.width = to_int("--size width", text.substr(0, x), 16, 8192);
    o.height = to_int("--size height", text.substr(x + 1), 16, 8192);
}
} // namespace

Options parse_command_line(const std::vector<std::string>& given) {
    std::vector<std::string> args = given;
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
        if (flag == "--headless" || flag == "--autoplay") {
            (flag == "--headless" ? o.headless : o.autoplay) = true;
            continue;
        }
        static const std::set<std::string> with_value{"--scene",    "--seconds", "--input", "--trace",
                                                      "--dump",     "--shot",    "--size",  "--shots",
                                                      "--settings", "--record"};
        if (!with_value.count(flag)) throw UsageError("unknown option '" + flag + "'");
        if (!seen.insert(flag).second) throw UsageError(flag + " is given twice");
        if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
            throw UsageError(flag + " needs a value");
        const std::string& value = args[++i];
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
                throw UsageError("--shot writes a PNG: the file name must end in .png, not '" + value + "'");
            o.shot = value;
        }
    }
    if (o.autoplay) {
        for (const char* flag : {"--scene", "--seconds", "--input", "--dump", "--shot", "--size", "--record"})
            if (seen.count(flag)) throw UsageError(std::string(flag) + " does not go with --autoplay");
        if (!o.headless && seen.count("--shots"))
            throw UsageError("--shots works only with --autoplay --headless");
    } else if (seen.count("--shots")) {
        throw UsageError("--shots works only with --autoplay");
    } else if (!o.headless) {
        for (const char* flag : {"--trace", "--settings", "--record"}) seen.erase(flag); // a window too
        if (!seen.empty())
            throw UsageError(*seen.begin() +
                             " works only with --headless (the window always starts at build index 0)");
    }
    return o;
}

} // namespace app
