/*
 * Builds the one counter object on first request and zeroes its listed counters.
 */
#include "game/shared/game_manager.hpp"

namespace game {

GameManager& GameManager::Instance() {
    if (!instance) instance = std::make_unique<GameManager>();
    return *instance;
}

void GameManager::clear() {
    for (const Counter& c : kCounters) this->*c.value = 0;
}

} // namespace game
