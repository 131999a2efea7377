// The command line of storygame:
//   storygame [--trace FILE]                 play in a window from build index 0
//   storygame --headless [--scene INDEX] [--seconds S] [--input FILE] [--trace FILE]
//                        [--dump FILE] [--shot FILE.png] [--size WxH]
//   storygame --shot INDEX SECONDS FILE.png  short for --headless --scene INDEX --seconds SECONDS
//                                            --shot FILE.png (other headless options may follow)
//   storygame --autoplay [--headless] [--shots DIR] [--trace FILE]
//                                            a scripted child plays the whole run, printing each
//                                            scene as it is reached; --shots writes a picture of each
//   --trace - in a window prints the trace lines on stdout (in a browser: the console)
//   --settings FILE  keeps the grown-ups' choices in FILE (window, headless or autoplay); by
//                    default a window keeps them in the user's configuration folder, and a
//                    headless run keeps them only for the run, so that it plays the same anywhere
//   --record FILE    writes the run's input as an input script (window or headless)
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool autoplay = false;
    std::string shots; // --autoplay: a folder for one screenshot per scene
    int scene = 0;
    std::optional<double> seconds; // none: until the game quits
    std::string input, trace, dump, shot;
    std::string settings, record;
    int width = 1280, height = 720;
};

// Throws UsageError naming the flag or value that is wrong.
Options parse_command_line(const std::vector<std::string>& args);

} // namespace app
