// What a finger can do now: the live pieces and buttons in view.
#include "game/interaction/next_move.hpp"

#include "engine/button.hpp"
#include "engine/camera.hpp"
#include "engine/collider.hpp"
#include "engine/sprite.hpp"
#include "game/interaction/piece.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace game {

namespace {
// Buttons a child playing the story leaves alone: they lead out of the run or into side panels.
constexpr std::array<std::string_view, 7> kNotForPlay{"rate",  "replay",    "yes",     "no",
                                                      "close", "ad_banner", "grownups"};
// The quit dialog's answer that plays on, and the close button of an ad card.
constexpr std::string_view kPlayOn = "no";
constexpr std::string_view kCloseCard = "ad_close";

bool visible(const engine::Object& o) {
    const auto* s = o.get<engine::Sprite>();
    return !s || s->color.a > 0.05f;
}

struct Look {
    const engine::World& world;
    const engine::Camera* camera;
    engine::Vec2 screen;

    bool in_view(const engine::Object& o) const {
        const engine::Vec3 at = engine::stage_point(o, camera);
        const engine::Vec2 p = camera ? camera->world_to_screen(at, screen) : world.world_to_screen(at);
        return p.x > 0 && p.y > 0 && p.x < screen.x && p.y < screen.y;
    }
    bool shown(const engine::Object& o) const { return o.active() && visible(o) && in_view(o); }
};

const engine::Button* live_button(const engine::Object& o) {
    const auto* b = o.get<engine::Button>();
    return b && b->live() ? b : nullptr;
}

bool named(const engine::Object& o, std::string_view name) {
    return o.name() == name;
}

// On an open modal layer: what can be pressed there, its close button (for play) first.
void modal_moves(const Look& look, const engine::Object& modal, std::vector<Move>& out) {
    look.world.for_each_object([&](engine::Object& o) {
        if (!o.within(modal) || !look.shown(o)) return;
        const auto* box = o.get<engine::BoxCollider>();
        if (!box || !box->live()) return;
        const bool close = named(o, kCloseCard) && live_button(o);
        const Move m{Move::Kind::Press, &o, nullptr, close};
        if (close)
            out.insert(out.begin(), m);
        else
            out.push_back(m);
    });
}
} // namespace

std::vector<Move> live_moves(const engine::World& world) {
    const Look look{world, world.main_camera(), world.platform().screen_size()};
    std::vector<Move> out;
    if (const engine::Object* modal = world.modal()) {
        modal_moves(look, *modal, out);
        return out;
    }
    std::vector<Move> pieces, buttons;
    world.for_each_object([&](engine::Object& o) {
        if (!look.shown(o)) return;
        if (const auto* piece = o.get<Piece>(); piece && piece->live() && !piece->place_name().empty()) {
            if (engine::Object* place = world.find(piece->place_name()))
                pieces.push_back({Move::Kind::Carry, &o, place, true});
            return;
        }
        const engine::Button* button = live_button(o);
        if (!button) return;
        if (named(o, kPlayOn)) {
            out.push_back({Move::Kind::Press, &o, nullptr, true});
            return;
        }
        const bool aside = dynamic_cast<const engine::UiButton*>(button) ||
                           std::find(kNotForPlay.begin(), kNotForPlay.end(), o.name()) != kNotForPlay.end();
        buttons.push_back({Move::Kind::Press, &o, nullptr, !aside});
    });
    out.insert(out.end(), pieces.begin(), pieces.end());
    out.insert(out.end(), buttons.begin(), buttons.end());
    return out;
}

std::optional<Move> next_move(const engine::World& world) {
    for (const Move& m : live_moves(world))
        if (m.for_play) return m;
    return std::nullopt;
}

} // namespace game
