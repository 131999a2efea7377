// The command line of storygame:
//   storygame                                play in a window from build index 0
//   storygame --headless [--scene INDEX] [--seconds S] [--input FILE] [--trace FILE]
//                        [--dump FILE] [--shot FILE.png] [--size WxH]
//   storygame --shot INDEX SECONDS FILE.png  short for --headless --scene INDEX --seconds SECONDS
//                                            --shot FILE.png (other headless options may follow)
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    int scene = 0;
    std::optional<double> seconds; // none: until the game quits
    std::string input, trace, dump, shot;
    int width = 1280, height = 720;
};

// Throws UsageError naming the flag or value that is wrong.
Options parse_command_line(const std::vector<std::string>& args);

} // namespace app
