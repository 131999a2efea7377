// AdCard: fitting the card to the view and closing it.
#include "game/services/ad_card.hpp"

#include "engine/sprite.hpp"
#include "engine/text.hpp"
#include "engine/world.hpp"

namespace game {

namespace {
constexpr float kBleed = 1.06f;
// The picture and the "AD" (or the store's picture): 8.1 x 2.98 world units of art, a little above the
// middle, drawn at that size on every screen, since the design frame is always in view.
constexpr engine::Vec2 kContentSize{8.1f, 2.98f};
constexpr float kContentY = 0.15f;
// The label under the picture: two lines across the card, clear of its dashed border.
constexpr float kLabelMargin = 0.7f, kLabelHeight = 1.15f, kLabelY = 1.0f;
} // namespace

void AdCard::fit() {
    const engine::Vec2 half = world().view_half();
    // A little larger than the view, so that the art's rounded corners fall outside it.
    object().require<engine::Sprite>().size = {2 * half.x * kBleed, 2 * half.y * kBleed};
    if (engine::Object* close = close_button.get())
        close->transform().set_local_position({half.x - 0.6f, half.y - 0.6f, 0});
    if (engine::Object* text = label.get()) {
        text->transform().set_local_position({0, -half.y + kLabelY, 0});
        auto& t = text->require<engine::Text>();
        t.box = {2 * (half.x - kLabelMargin), kLabelHeight};
        t.lines = 2;
    }
    for (engine::Object* art : {content.get(), store_content.get()})
        if (art) {
            art->require<engine::Sprite>().size = kContentSize;
            art->transform().set_local_position({0, kContentY, 0});
        }
}

void AdCard::close() {
    open = false;
    if (world().modal() == &object()) world().set_modal(nullptr);
    object().set_active(false);
    if (auto done = std::move(on_close)) {
        on_close = nullptr;
        done();
    }
}

} // namespace game
