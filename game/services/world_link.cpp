// WorldLink: a small component on the anchor clears the shared cell when the anchor goes, which
// the world's own destruction does for every object it still holds.
#include "game/services/world_link.hpp"

#include "engine/component.hpp"
#include "engine/world.hpp"

namespace game {

namespace {
class WorldWatch : public engine::Component {
  public:
    static constexpr std::string_view type_name = "WorldWatch";
    void on_destroy() override {
        if (cell) *cell = nullptr;
    }
    std::shared_ptr<engine::World*> cell;
};
} // namespace

WorldLink::WorldLink(engine::Object& anchor) : cell_(std::make_shared<engine::World*>(&anchor.world())) {
    anchor.add<WorldWatch>().cell = cell_;
}

} // namespace game
