// GameManager.
#include "game/frame/game_manager.hpp"

namespace game {

GameManager& GameManager::Instance() {
    // Built on the first call; later calls return the same object, counters intact.
    if (!instance) instance = std::make_unique<GameManager>();
    return *instance;
}

void GameManager::clear() {
    s1b = s2b = s3b = s4b = 0;
}

} // namespace game
