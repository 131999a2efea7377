/*
 * Plays a small child mashing the screen at random and counts how far that gets through the
 * grown-ups' gate. play_chance drives it: Toddler::frame ages the fingers already down and may
 * land new ones through touch, the caller's step follows, then gate, panel and settings are
 * compared with the frame before. Pointer events leave through push_, while the toddler itself
 * only reads the world. Its choices come from its own seeded generator, not the world's.
 */
#include "game/autoplay/toddler.hpp"

#include "engine/collider.hpp"
#include "game/shared/grownups.hpp"
#include "game/shared/settings.hpp"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
using Kind = engine::InputEvent::Kind;
// About three touches a second while no finger is down, as a toddler mashes. While one holds,
// a child of one hand touches nothing else, one of two hands now and then, a busy one often;
// some touches come with a second or third finger in the same moment (a palm, both hands).
constexpr double kTouchesPerSecond = 3;
constexpr double kWhileHolding[] = {0, 0.5, 2};
// Drawn again after each extra finger, so with room for them a second lands in 15% of touches and
// a third in about 2%.
constexpr double kCompany = 0.15;
// Often the same spot again, as a child keeps at what answered; often something that answers.
constexpr double kSameSpot = 0.2, kAimed = 0.5;
constexpr float kSpotSpread = 60; // pixels
} // namespace

Toddler::Toddler(unsigned seed, std::function<void(const engine::InputEvent&)> push)
    : rng_(seed), push_(std::move(push)) {
    // Drawn once, so a toddler keeps its temper for life; the bounds 0 and 2 must follow the
    // length of kWhileHolding.
    while_holding_ = kWhileHolding[std::uniform_int_distribution<int>(0, 2)(rng_)];
}

// One draw picks the spot: below 0.2 near the last touch, below 0.7 near a live collider,
// otherwise anywhere.
void Toddler::touch(const engine::World& world) {
    const engine::Vec2 screen = world.platform().screen_size();
    std::uniform_real_distribution<float> unit(0, 1);
    std::normal_distribution<float> spread(0, kSpotSpread);
    // This point stands when the aimed branch finds nothing live to aim at.
    engine::Vec2 at{unit(rng_) * screen.x, unit(rng_) * screen.y};
    const float how = unit(rng_);
    if (how < kSameSpot) {
        at = {std::clamp(last_.x + spread(rng_), 0.f, screen.x),
              std::clamp(last_.y + spread(rng_), 0.f, screen.y)};
    } else if (how < kSameSpot + kAimed) {
        std::vector<const engine::Object*> answering;
        world.for_each_object([&](engine::Object& o) {
            if (const auto* c = o.get<engine::BoxCollider>(); c && c->live()) answering.push_back(&o);
        });
        if (!answering.empty()) {
            const engine::Object& o =
                *answering[std::uniform_int_distribution<std::size_t>(0, answering.size() - 1)(rng_)];
            const engine::Vec2 p = world.world_to_screen(world.stage_point(o));
            at = {std::clamp(p.x + spread(rng_) / 4, 0.f, screen.x),
                  std::clamp(p.y + spread(rng_) / 4, 0.f, screen.y)};
        }
    }
    last_ = at;
    Finger f{next_id_++, 0, at, at, 0};
    const float kind = unit(rng_);
    if (kind < 0.5f) { // a tap
        f.left = 0.05 + 0.15 * unit(rng_);
    } else if (kind < 0.8f) { // a hold, up to five seconds
        f.left = 0.3 + (kLongestHold - 0.3) * unit(rng_);
    } else { // a slide somewhere
        f.left = 0.2 + 1.3 * unit(rng_);
        f.to = {unit(rng_) * screen.x, unit(rng_) * screen.y};
        // Pixels per second that cover the way in the time left: 300 pixels in 1.5 s gives 200.
        // The 0.2 s minimum keeps the divisor above zero.
        f.speed = std::hypot(f.to.x - at.x, f.to.y - at.y) / f.left;
    }
    push_({Kind::PointerDown, at, f.id});
    fingers_.push_back(f);
}

void Toddler::frame(double dt, const engine::World& world) {
    const engine::Vec2 screen = world.platform().screen_size();
    std::uniform_real_distribution<double> unit(0, 1);
    for (Finger& f : fingers_) {
        f.left -= dt;
        if (f.left <= 0) {
            push_({Kind::PointerUp, f.at, f.id});
            continue;
        }
        if (f.speed > 0) {
            const float dx = f.to.x - f.at.x, dy = f.to.y - f.at.y, d = std::hypot(dx, dy);
            const float step = static_cast<float>(f.speed * dt);
            // Landing on the goal once it is within a step prevents overshoot, and also a division
            // by zero when d is 0.
            f.at = d <= step ? f.to : engine::Vec2{f.at.x + dx / d * step, f.at.y + dy / d * step};
            push_({Kind::PointerMove, f.at, f.id});
        } else if (unit(rng_) < 0.1) { // a held finger is never quite still
            f.at = {std::clamp(f.at.x + static_cast<float>(unit(rng_) * 4 - 2), 0.f, screen.x),
                    std::clamp(f.at.y + static_cast<float>(unit(rng_) * 4 - 2), 0.f, screen.y)};
            push_({Kind::PointerMove, f.at, f.id});
        }
    }
    // Erased after the loop, which must not lose its iterators, and before the count below, so a
    // finger lifted now already makes room.
    std::erase_if(fingers_, [](const Finger& f) { return f.left <= 0; });
    const double rate = fingers_.empty() ? kTouchesPerSecond : while_holding_;
    // Chance per frame is rate times dt: 3 a second at 1/60 s gives 0.05.
    if (static_cast<int>(fingers_.size()) >= kMostFingers || unit(rng_) >= rate * dt) return;
    touch(world);
    while (static_cast<int>(fingers_.size()) < kMostFingers && unit(rng_) < kCompany) touch(world);
}

void Toddler::lift_all() {
    for (const Finger& f : fingers_) push_({Kind::PointerUp, f.at, f.id});
    fingers_.clear();
}

ChanceCounts& ChanceCounts::operator+=(const ChanceCounts& o) {
    gate_opened += o.gate_opened;
    ring_filled += o.ring_filled;
    dots_shown += o.dots_shown;
    panel_opened += o.panel_opened;
    switches += o.switches;
    return *this;
}

// step must run one frame of kStep seconds and deliver the pushed events, or touches and world
// drift apart.
ChanceCounts play_chance(engine::World& world, Toddler& toddler, double seconds,
                         const std::function<void()>& step) {
    constexpr double kStep = 1.0 / 60;
    ChanceCounts counts;
    using Stage = GrownUpsGate::Stage;
    Stage was = Stage::Closed;
    bool panel_was = false;
    Choices choices = Settings::Instance().choices();
    // Starting from the gate's present stage keeps one already open from counting as opened.
    if (const GrownUpsGate* gate = GrownUpsGate::find_in(world)) was = gate->stage();
    for (double t = 0; t < seconds; t += kStep) {
        toddler.frame(kStep, world);
        step();
        const GrownUpsGate* gate = GrownUpsGate::find_in(world);
        const Stage now = gate ? gate->stage() : Stage::Closed;
        if (now != was) {
            // Counts on entering a stage, not while it lasts.
            counts.gate_opened += was == Stage::Closed && now == Stage::Holding;
            counts.ring_filled += now == Stage::Showing;
            counts.dots_shown += now == Stage::Repeating;
            was = now;
        }
        const GrownUpsPanel* panel = GrownUpsPanel::find_in(world);
        const bool panel_now = panel && panel->shown();
        counts.panel_opened += panel_now && !panel_was;
        panel_was = panel_now;
        if (!(Settings::Instance().choices() == choices)) {
            ++counts.switches;
            choices = Settings::Instance().choices();
        }
    }
    toddler.lift_all();
    // Lets the world take the lifts, so no finger stays down for the next call.
    step();
    return counts;
}

} // namespace game
