// The state that lives for one run of the app (counters, the ads set-up, the kept music), and
// the way to begin a fresh run: the app does it once, tests before each play.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace game {

void start_new_run();

// The game's own state for the dump, beside the engine's sections: the run's counters.
nlohmann::json dump_sections();

// The names of the objects the game makes as it runs, beside those of the layouts: an input
// script may tap them (the ad card's close button).
std::vector<std::string> names_made_at_run_time();

} // namespace game
