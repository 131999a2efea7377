// GameManager: the match counters of one run. A plain object, on no scene, made on first use and
// kept until the app ends, so the counts live across scene loads.
#pragma once

#include <array>
#include <memory>

namespace game {

class GameManager {
  public:
    static GameManager& Instance();

    // All four counters back to 0: a new run, or the finale going home or to a replay.
    void clear();

    int s1b = 0; // pieces placed in scene 1 (both parts)
    int s2b = 0; // scene 2
    int s3b = 0; // scene 3
    int s4b = 0; // payment pieces of scene 4

    // Every counter by name, the one list that clear() and the dump go through.
    struct Counter {
        const char* name;
        int GameManager::*value;
    };
    static constexpr std::array<Counter, 4> kCounters{{{"s1b", &GameManager::s1b},
                                                       {"s2b", &GameManager::s2b},
                                                       {"s3b", &GameManager::s3b},
                                                       {"s4b", &GameManager::s4b}}};

  private:
    static inline std::unique_ptr<GameManager> instance;
};

} // namespace game
