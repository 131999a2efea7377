// The command line of storygame, read by CLI11. Its usage text (storygame --help) is laid out by
// CLI11 from the options declared in command_line.cpp and the table of input lines in
// input_script.cpp: a new flag is one declaration there (its name, value and help), a new line
// one row of the table, and the help lists it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool help = false;
    bool headless = false;
    bool autoplay = false;
    bool check = false;
    bool open_links = false;
    std::string shots; // --autoplay: a folder for one screenshot per scene
    int scene = 0;
    std::optional<double> seconds; // none: until the game quits
    std::optional<unsigned> seed;  // none: a window draws one, a headless run keeps its own
    std::string input, trace, dump, shot;
    std::string settings, record;
    std::string lang; // --lang: a code of the language tables
    int width = 1280, height = 720;
};

// Throws UsageError naming the flag or value that is wrong. Checks values only; whether files
// can be read or written is checked by the run, before its first frame.
Options parse_command_line(const std::vector<std::string>& args);

// What storygame --help prints.
std::string usage_text();

} // namespace app
