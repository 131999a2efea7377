// The windowed game: from build index 0 until the game quits or the window closes.
#pragma once

namespace app {

// Returns the exit status.
int run_window();

} // namespace app
