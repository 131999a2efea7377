// The ranges a command-line or input-script value must fall in, each with its reason. A value
// outside them is a mistake, not a wish: the run stops before its first frame.
#pragma once

#include <cstddef>

namespace app {

// Longer than any session anyone means to script, short enough that frame counts stay small
// whole numbers.
inline constexpr double kLongestRun = 24 * 60 * 60;
// The stage is about 10 by 6 units; a point this far out is a typo, and a float keeps it exact.
inline constexpr double kFarthestPoint = 1000;
// A drag is scripted as one move a frame: a minute is 3,600 of them.
inline constexpr double kLongestDrag = 60;
// Fingers an input script may name: more than two hands, as many as a tablet follows at once.
inline constexpr int kMostFingers = 20;
// Input scripts and recordings: a recording writes a line for each move of a finger, at most
// 60 a second for each, so a million lines is over four hours of a finger never still (a recording stops
// there); each line is well under 100 bytes. Past these a file is not one the game wrote or a
// person typed, and reading it whole would take gigabytes.
inline constexpr int kScriptLines = 1'000'000;
inline constexpr std::size_t kScriptBytes = 100u << 20;
// Pictures: big enough to read, small enough that one fits in memory (8192 x 8192 x 4 bytes).
inline constexpr int kSmallestSide = 16, kLargestSide = 8192;

} // namespace app
