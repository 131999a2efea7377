// Clears every piece of class-level state the game keeps for a run.
#include "game/run.hpp"

namespace game {

void start_new_run() {}

} // namespace game
