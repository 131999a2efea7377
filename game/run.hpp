// The state that lives for one run of the app (counters, the ads set-up, the kept music), and
// the way to begin a fresh run: the app does it once, tests before each play.
#pragma once

namespace game {

void start_new_run();

} // namespace game
