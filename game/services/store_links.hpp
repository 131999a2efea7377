// Store links: the game's own page (rate) and the publisher's list of games (more games). Every
// link the game opens goes through open_store_link, so whatever should stand in front of one
// stands in front of that function. On the desktop a link shows a local card with the address it
// would open and opens no connection, unless the system's opener is asked for (--open-links); the
// browser opens it in a new tab.
#pragma once

#include <string>

namespace engine {
class World;
}

namespace game {

enum class StoreLinks { LocalCard, System };

// How this process opens store links; it outlives runs of the game.
StoreLinks& store_links();

// Traces the link as a "url" line either way.
void open_store_link(engine::World& world, const std::string& url);

} // namespace game
