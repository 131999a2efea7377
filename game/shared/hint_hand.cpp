// The idle hint hand and its layer.
#include "game/shared/hint_hand.hpp"

#include "engine/sprite.hpp"
#include "engine/world.hpp"
#include "game/shared/settings.hpp"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
constexpr int kHandOrder = 800; // over everything on the stage, a held piece too; under the banner and cards
constexpr engine::Vec2 kHandSize{1.1f, 1.344f};  // hand.svg's shape
constexpr engine::Vec2 kFingertip{0.38f, 0.95f}; // where the index finger's tip is in hand.svg
constexpr float kTilt = 18;                      // degrees: the hand leans in from the lower right
constexpr engine::Vec3 kComeFrom{0.45f, -0.45f, 0};
constexpr float kRingSize = 0.8f;
constexpr float kPressed = 0.86f;    // the hand's scale while it presses
constexpr float kCarryShare = 0.75f; // how much of the way to its place the hand shows
constexpr float kGhostAlpha = 0.55f; // the piece's picture that rides under the hand, faint
// While the hand waits, how often it looks over the stage for the move (a walk over every object).
constexpr float kLookEvery = 0.25f;

// The showing, in seconds: it comes in, presses (twice for a button, once and then glides for a
// piece), lifts and fades.
constexpr float kIn = 0.35f, kDown = 0.15f, kHold = 0.12f, kUp = 0.15f, kPause = 0.2f;
constexpr float kTap = kDown + kHold + kUp + kPause;
constexpr float kGlide = 1.3f, kOut = 0.35f;
constexpr float kPressLength = kIn + 2 * kTap + kOut;
constexpr float kCarryLength = kIn + kDown + kHold + kGlide + kUp + kOut;

float smooth(float t) {
    t = std::clamp(t, 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

engine::Object& sprite(engine::World& w, const char* name, engine::Object& parent, const char* image,
                       engine::Vec2 size, engine::Vec2 pivot, int order) {
    engine::Object& o = w.create(name, &parent.transform());
    auto& s = o.add<engine::Sprite>();
    s.image = image;
    s.size = size;
    s.pivot = pivot;
    s.order = order;
    s.color = {1, 1, 1, 0};
    return o;
}

void set_alpha(engine::Object& o, float a) {
    o.require<engine::Sprite>().color.a = a;
}
} // namespace

HintHand& HintHand::add_to(engine::World& world) {
    if (HintHand* hand = find_in(world)) return *hand;
    engine::Object& layer = world.create(kLayerName);
    world.keep_across_loads(layer);
    return layer.add<HintHand>();
}

HintHand* HintHand::find_in(const engine::World& world) {
    for (engine::Object* root : world.roots())
        if (root->name() == kLayerName && !root->destroying())
            if (auto* hand = root->get<HintHand>()) return hand;
    return nullptr;
}

void HintHand::awake() {
    engine::World& w = world();
    ring_ =
        sprite(w, "hint_ring", object(), "hint_ring.svg", {kRingSize, kRingSize}, {0.5f, 0.5f}, kHandOrder)
            .ref();
    ghost_ = sprite(w, "hint_piece", object(), "", {1, 1}, {0.5f, 0.5f}, kHandOrder - 1).ref();
    hand_ = sprite(w, "hint_hand", object(), "hand.svg", kHandSize, kFingertip, kHandOrder).ref();
    landings_ = w.finger_landings();
}

float HintHand::showing_seconds(Move::Kind kind) {
    return kind == Move::Kind::Press ? kPressLength : kCarryLength;
}

float HintHand::wait() const {
    return std::min(kLongestWait, kFirstWait * static_cast<float>(1 << std::min(shown_, 2)));
}

double HintHand::quiet_for() const {
    if (showing_ || !looked_) return 0;
    return has_move_ ? std::max(0.f, wait() - idle_) : kForever;
}

void HintHand::update(float dt) {
    engine::World& w = world();
    // A key or a pad button is a touch too: a child playing by keys is not stuck.
    const bool touched = w.finger_landings() != landings_ || !w.keys().empty();
    landings_ = w.finger_landings();
    // Waiting, the move is looked for a few times a second, and at once when anything has
    // happened or the hand is due: in between the move is as last seen.
    look_in_ -= dt;
    looked_ = showing_ || touched || w.stirred() || look_in_ <= 0 || idle_ + dt >= wait();
    if (!looked_) {
        if (has_move_) idle_ += dt;
        return;
    }
    look_in_ = kLookEvery;
    std::optional<Move> move;
    if (Settings::Instance().choices().hint_hand && !w.pointer_held()) move = next_move(w);
    has_move_ = move.has_value();
    if (!move) { // nothing to do now; the same move may come back, and then it is the same step
        hide();
        idle_ = 0;
        return;
    }
    if (!watched_ || !watched_->same(*move)) { // progress: a new step starts from the first wait
        watched_ = Watched{move->kind, move->object->ref(), move->place ? move->place->ref() : engine::Ref{}};
        shown_ = 0;
        idle_ = 0;
        hide();
    }
    if (touched) {
        hide();
        idle_ = 0;
        return;
    }
    if (showing_) {
        t_ += dt;
        if (t_ < showing_seconds(move->kind)) {
            draw(*move);
            return;
        }
        hide();
        idle_ = 0;
        return;
    }
    idle_ += dt;
    if (idle_ < wait()) return;
    ++shown_;
    showing_ = true;
    t_ = 0;
    auto line = w.trace().event("hint");
    line.str("object", move->object->name());
    if (move->place) line.str("to", move->place->name());
    draw(*move);
}

void HintHand::hide() {
    if (!showing_) return;
    showing_ = false;
    set_alpha(*hand_, 0);
    set_alpha(*ring_, 0);
    set_alpha(*ghost_, 0);
}

// Where the hand is and how it looks at t_ seconds into the showing.
void HintHand::draw(const Move& move) {
    const float t = t_;
    const engine::Vec3 at = world().stage_point(*move.object);
    float alpha = smooth(t / kIn);
    engine::Vec3 tip = at + kComeFrom * (1 - smooth(t / kIn));
    float press = 0; // 0 up, 1 fully down
    float ring = -1; // the ring's growth through a press, from 0 to 1; -1 for none
    float ghost = 0; // how much the piece's picture shows under the hand
    if (move.kind == Move::Kind::Press) {
        const float u = t - kIn;
        const int tap = std::clamp(static_cast<int>(std::floor(u / kTap)), 0, 1);
        const float v = u - static_cast<float>(tap) * kTap;
        if (u >= 0 && u < 2 * kTap) {
            press = v < kDown           ? smooth(v / kDown)
                    : v < kDown + kHold ? 1
                                        : smooth(1 - (v - kDown - kHold) / kUp);
            if (v >= kDown && v < kDown + kHold + kUp + kPause) ring = (v - kDown) / (kHold + kUp + kPause);
        }
        alpha *= 1 - smooth((t - kIn - 2 * kTap) / kOut);
    } else {
        const engine::Vec3 to = world().stage_point(*move.place);
        const float u = t - kIn;
        const float glide = smooth((u - kDown - kHold) / kGlide);
        tip = tip + (to - at) * (kCarryShare * glide);
        const float lift_at = kDown + kHold + kGlide;
        press = u < 0 ? 0 : u < kDown ? smooth(u / kDown) : u < lift_at ? 1 : smooth(1 - (u - lift_at) / kUp);
        if (u >= kDown && u < kDown + kHold + kGlide) ring = std::min(1.f, (u - kDown) / (kHold + 0.4f));
        alpha *= 1 - smooth((u - lift_at - kUp) / kOut);
        ghost = press;
        show_ghost(*move.object, tip - at, alpha * ghost);
    }
    engine::Transform& hand = hand_->transform();
    const float s = 1 - (1 - kPressed) * press;
    hand.set_position({tip.x, tip.y - 0.04f * press, 0});
    hand.set_local_scale({s, s, 1});
    hand.set_local_euler({0, 0, kTilt});
    set_alpha(*hand_, alpha);
    engine::Transform& r = ring_->transform();
    r.set_position({tip.x, tip.y, 0});
    const float grow = 0.4f + 0.8f * std::max(0.f, ring);
    r.set_local_scale({grow, grow, 1});
    set_alpha(*ring_, ring < 0 ? 0 : alpha * (1 - ring));
    if (ghost <= 0) set_alpha(*ghost_, 0);
}

// The piece's own picture, faint, carried by the hand: what the glide is about.
void HintHand::show_ghost(const engine::Object& piece, engine::Vec3 moved, float alpha) {
    const auto* art = piece.get<engine::Sprite>();
    auto& s = ghost_->require<engine::Sprite>();
    if (!art || alpha <= 0) {
        s.color.a = 0;
        return;
    }
    const engine::Vec3 scale = piece.transform().lossy_scale();
    s.image = art->image;
    s.size = {art->size.x * std::abs(scale.x), art->size.y * std::abs(scale.y)};
    s.pivot = art->pivot;
    s.color = {1, 1, 1, kGhostAlpha * alpha};
    ghost_->transform().set_position(piece.transform().position() + moved);
}

} // namespace game
