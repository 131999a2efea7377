// The headless run: no window and no audio device, a fixed 1/60 s step, scripted input, and the
// trace, dump and screenshot files of the command line.
#pragma once

#include "app/command_line.hpp"

namespace app {

// Returns the exit status; throws UsageError for a bad input file, scene index or output path.
int run_headless(const Options& options);

} // namespace app
