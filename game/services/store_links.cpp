// Store links.
#include "game/services/store_links.hpp"

#include "engine/world.hpp"
#include "game/services/ad_stage.hpp"

namespace game {

// Keeps one process-wide choice of how links open, returned by reference so that callers can
// change it. The system route hands the address to the world; the local route traces it, notes it
// and opens a store card.
StoreLinks& store_links() {
#ifdef __EMSCRIPTEN__
    static StoreLinks links = StoreLinks::System; // a new tab: the page is already online
#else
    static StoreLinks links = StoreLinks::LocalCard;
#endif
    return links;
}

void open_store_link(engine::World& world, const std::string& url) {
    if (store_links() == StoreLinks::System) {
        world.open_url(url);
        return;
    }
    world.trace().event("url").str("url", url);
    AdStage& stage = AdStage::in(world);
    stage.note({"store.link", 0, url, std::nullopt});
    stage.open_card("store.card", url, {}, AdStage::Picture::Store);
}

} // namespace game
