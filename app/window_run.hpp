// The windowed game: from build index 0 until the game quits or the window closes.
#pragma once

#include "app/command_line.hpp"

namespace app {

// Returns the exit status.
int run_window(const Options& options);

} // namespace app
