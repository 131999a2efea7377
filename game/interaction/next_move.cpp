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
// The grown-ups' gate's backdrop takes every touch beside the ring and the dots, as a wrong one:
// it is there to catch chance, and is never a move.
constexpr std::string_view kGateBackdrop = "gate_dim";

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

bool named(const engine::Object& o, std::string_view name) {
    return o.name() == name;
}

// Every move, in the order of the stage's tree, with its group: 0 comes first (an open card's close
// button, the quit dialog's "no"), then 1 (on a modal layer, the rest of it; otherwise the pieces),
// then 2 (the buttons). A plain function pointer and one pointer of state: the walk allocates
// nothing, as the hint hand asks for it every frame.
template <class Visit> void visit_moves(const engine::World& world, Visit& visit) {
    struct Walk {
        const engine::World& world;
        Look look;
        const engine::Object* modal;
        Visit& visit;
    } walk{world, {world, world.main_camera(), world.platform().screen_size()}, world.modal(), visit};
    world.for_each_object([w = &walk](engine::Object& o) {
        if (!w->look.shown(o) || !w->world.pressable(o) || named(o, kGateBackdrop)) return;
        const auto* button = o.get<engine::Button>();
        if (w->modal) {
            const bool close = named(o, kCloseCard) && button;
            w->visit(close ? 0 : 1, Move{Move::Kind::Press, &o, nullptr, close});
            return;
        }
        if (const auto* piece = o.get<Piece>(); piece && piece->live() && !piece->place_name().empty()) {
            if (engine::Object* place = w->world.find(piece->place_name()))
                w->visit(1, Move{Move::Kind::Carry, &o, place, true});
            return;
        }
        if (!button || !button->live()) return;
        if (named(o, kPlayOn)) {
            w->visit(0, Move{Move::Kind::Press, &o, nullptr, true});
            return;
        }
        const bool aside = dynamic_cast<const engine::UiButton*>(button) ||
                           std::find(kNotForPlay.begin(), kNotForPlay.end(), o.name()) != kNotForPlay.end();
        w->visit(2, Move{Move::Kind::Press, &o, nullptr, !aside});
    });
}
} // namespace

std::vector<Move> live_moves(const engine::World& world) {
    std::vector<Move> out;
    live_moves(world, out);
    return out;
}

void live_moves(const engine::World& world, std::vector<Move>& out) {
    out.clear();
    std::size_t ends[2] = {0, 0}; // where groups 0 and 1 end in `out`
    auto visit = [&](int group, const Move& m) {
        if (group == 2) {
            out.push_back(m);
            return;
        }
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(ends[group]), m);
        for (int g = group; g < 2; ++g) ++ends[g];
    };
    visit_moves(world, visit);
}

std::optional<Move> next_move(const engine::World& world) {
    std::optional<Move> best;
    int best_group = 3;
    auto visit = [&](int group, const Move& m) {
        if (m.for_play && group < best_group) {
            best = m;
            best_group = group;
        }
    };
    visit_moves(world, visit);
    return best;
}

} // namespace game
