// The whole run at every screen shape a child holds, from a 4:3 tablet to a 21:9 phone: the
// scripted child plays it through at each, and every frame whatever a finger can use must lie
// wholly in view and clear of the bottom banner. What waits off stage must be wholly out of view,
// out of reach; only on its way in or out (moving, as when it bounces in) may it be cut by an edge.
#include "engine/button.hpp"
#include "engine/camera.hpp"
#include "engine/collider.hpp"
#include "engine/sprite.hpp"
#include "game/autoplay/autoplayer.hpp"
#include "game/interaction/piece.hpp"
#include "tests/support/fixture.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>

using testing_support::Fixture;

namespace {

struct Shape {
    const char* name;
    float w, h;
};
constexpr Shape kShapes[] = {
    {"4:3 1024x768", 1024, 768},    {"4:3 2048x1536", 2048, 1536},  {"16:10 1280x800", 1280, 800},
    {"16:9 1280x720", 1280, 720},   {"16:9 1920x1080", 1920, 1080}, {"19.5:9 2340x1080", 2340, 1080},
    {"21:9 2560x1080", 2560, 1080},
};

// Moving less than this in a frame (a sway, a pulse) is being at rest: it must be reachable.
constexpr float kAtRest = 0.01f;

struct Box {
    float left, bottom, right, top;
};

// The collider's box on the stage; an overlay's box rides with the camera.
Box stage_box(const engine::BoxCollider& c, const engine::Camera* camera) {
    const engine::Vec3 p = engine::stage_point(c.object(), camera);
    const engine::Vec3 s = c.transform().lossy_scale();
    const float cx = p.x + c.offset.x * s.x, cy = p.y + c.offset.y * s.y;
    const float hw = std::abs(c.size.x * s.x) / 2, hh = std::abs(c.size.y * s.y) / 2;
    return {cx - hw, cy - hh, cx + hw, cy + hh};
}

// Whether a press on the object now would do something: a live collider on an object whose
// button would fire or whose piece would follow the finger, and not shut out by an ad card.
bool usable(const engine::World& w, const engine::Object& o) {
    if (!o.active()) return false;
    const auto* box = o.get<engine::BoxCollider>();
    if (!box || !box->live()) return false;
    if (const engine::Object* modal = w.modal(); modal && !o.within(*modal)) return false;
    if (const auto* ui = o.get<engine::UiButton>()) return ui->live() && ui->interactable;
    if (const auto* button = o.get<engine::Button>(); button && button->live()) return true;
    const auto* piece = o.get<game::Piece>();
    return piece && piece->live();
}

// The top of the bottom banner on the stage, or the view's bottom when none shows.
float banner_top(const engine::World& w, engine::Vec3 camera, float view_bottom) {
    float top = view_bottom;
    w.for_each_object([&](engine::Object& o) {
        if (o.name() != "ad_banner" || !o.active() || !o.overlay()) return;
        const auto* art = o.get<engine::Sprite>();
        const float y = o.transform().position().y + camera.y;
        if (art && y < camera.y) top = std::max(top, y + art->size.y / 2);
    });
    return top;
}

} // namespace

TEST(ScreenShapes, AtEveryShapeWhatAFingerCanUseIsInViewAndClearOfTheBannerAllRunLong) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        Fixture f;
        f.platform.size = {shape.w, shape.h};
        f.load_scene("menu.json");
        game::AutoPlayer child(f.world, [&](const engine::InputEvent& e) { f.platform.push(e); });
        std::map<std::string, std::string> faults; // the first time of each object in each scene
        std::map<const engine::Object*, engine::Vec3> last_seen; // only compared, never followed
        double scene_began = 0;
        std::string scene;
        constexpr long kMostFrames = 60L * 60 * 15;
        for (long frame = 0; frame < kMostFrames && !child.finished(); ++frame) {
            child.tick();
            f.step();
            if (f.scene() != scene) {
                scene = f.scene();
                scene_began = f.time();
                last_seen.clear();
            }
            const engine::Camera* cam = f.world.main_camera();
            const engine::Vec3 at = cam ? cam->transform().position() : engine::Vec3{};
            const engine::Vec2 half = f.world.view_half();
            const float floor = banner_top(f.world, at, at.y - half.y);
            f.world.for_each_object([&](engine::Object& o) {
                if (!usable(f.world, o)) return;
                const Box b = stage_box(*o.get<engine::BoxCollider>(), cam);
                const engine::Vec3 p = o.transform().position();
                const auto [was, first] = last_seen.try_emplace(&o, p);
                const bool moving =
                    !first && std::abs(p.x - was->second.x) + std::abs(p.y - was->second.y) > kAtRest;
                was->second = p;
                const bool out_of_view = b.right < at.x - half.x || b.left > at.x + half.x ||
                                         b.top < at.y - half.y || b.bottom > at.y + half.y;
                if (out_of_view || moving) return;
                const bool in_view = b.left >= at.x - half.x && b.right <= at.x + half.x &&
                                     b.bottom >= at.y - half.y && b.top <= at.y + half.y;
                const bool clear = (b.bottom + b.top) / 2 > floor;
                if (in_view && clear) return;
                const std::string key = scene + " " + o.name();
                if (faults.count(key)) return;
                std::ostringstream why;
                why << o.name() << " in " << scene << " at " << f.time() - scene_began << " s (" << f.time()
                    << " s into the run): " << (in_view ? "under the banner" : "cut by the view's edge")
                    << ", box x " << b.left << ".." << b.right << " y " << b.bottom << ".." << b.top
                    << ", view x " << at.x - half.x << ".." << at.x + half.x << " y " << at.y - half.y << ".."
                    << at.y + half.y;
                faults[key] = why.str();
            });
        }
        EXPECT_TRUE(child.finished()) << "stuck in " << f.scene();
        for (const auto& [key, why] : faults) ADD_FAILURE() << shape.name << ": " << why;
    }
}

// The menu's corner buttons sit at the view's corners at every shape, the same distance in from
// them, and overlap nothing else a finger uses or the title.
TEST(ScreenShapes, TheMenusCornerButtonsKeepTheirMarginFromTheCornersAndOverlapNothing) {
    struct Corner {
        const char* name;
        bool right;
    };
    constexpr Corner kCorners[] = {{"PrivacyPolicies", false}, {"grownups", true}};
    std::map<std::string, engine::Vec2> margins; // at the first shape
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        Fixture f;
        f.platform.size = {shape.w, shape.h};
        f.load_scene("menu.json");
        f.run_for(4);
        const engine::Camera* cam = f.world.main_camera();
        const engine::Vec3 at = cam->transform().position();
        const engine::Vec2 half = f.world.view_half();
        const auto box_of = [&](const char* name) {
            return stage_box(f.obj(name).require<engine::BoxCollider>(), cam);
        };
        const auto overlap = [](const Box& a, const Box& b) {
            return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
        };
        const auto& title = f.obj("title_art").require<engine::Sprite>();
        const engine::Vec3 tp = f.pos("title_art");
        const Box title_box{tp.x - title.size.x / 2, tp.y - title.size.y / 2, tp.x + title.size.x / 2,
                            tp.y + title.size.y / 2};
        for (const Corner& c : kCorners) {
            const Box b = box_of(c.name);
            const engine::Vec2 margin{c.right ? at.x + half.x - b.right : b.left - (at.x - half.x),
                                      at.y + half.y - b.top};
            const auto [first, added] = margins.try_emplace(c.name, margin);
            EXPECT_NEAR(margin.x, first->second.x, 0.01f) << c.name;
            EXPECT_NEAR(margin.y, first->second.y, 0.01f) << c.name;
            EXPECT_GT(margin.x, 0.1f) << c.name;
            EXPECT_GT(margin.y, 0.1f) << c.name;
            for (const char* other : {"play", "rate"})
                EXPECT_FALSE(overlap(b, box_of(other))) << c.name << " on " << other;
            EXPECT_FALSE(overlap(b, title_box)) << c.name << " on the title";
        }
    }
}

namespace {

struct Drawn {
    Box box;
    int order;
    bool opaque;
};

// The stage rectangle of a visible drawing, or nothing.
std::optional<Drawn> drawn(const engine::Object& o) {
    if (!o.active() || o.overlay()) return std::nullopt;
    const auto* art = o.get<engine::Sprite>();
    if (!art || !art->live() || art->color.a <= 0.05f || art->image.empty()) return std::nullopt;
    const engine::Vec3 p = o.transform().position(), s = o.transform().lossy_scale();
    const float w = std::abs(art->size.x * s.x), h = std::abs(art->size.y * s.y);
    const float left = p.x - art->pivot.x * w, bottom = p.y - art->pivot.y * h;
    return Drawn{{left, bottom, left + w, bottom + h}, art->order, art->color.a >= 0.99f};
}

bool inside(const Box& b, const Box& around) {
    return b.left >= around.left && b.right <= around.right && b.bottom >= around.bottom &&
           b.top <= around.top;
}

// Further in one frame than anything moves (180 units a second): a jump, as a loop starting over.
constexpr float kJump = 3;

bool meets(const Box& b, engine::Vec3 at, engine::Vec2 half) {
    return b.right > at.x - half.x && b.left < at.x + half.x && b.top > at.y - half.y &&
           b.bottom < at.y + half.y;
}

} // namespace

// Whatever comes and goes out of sight of the 16:9 frame (a dog that runs off and starts again
// from the far side, a button that waits below the stage) must do so out of sight of the wider
// and taller views too: nothing a 16:9 screen hides may appear, vanish or jump on a 4:3 or 21:9 one.
TEST(ScreenShapes, WhatComesAndGoesOffStageAtSixteenByNineDoesSoUnseenAtEveryShape) {
    Fixture f;
    f.load_scene("menu.json");
    game::AutoPlayer child(f.world, [&](const engine::InputEvent& e) { f.platform.push(e); });
    const engine::Vec2 design = engine::fit_view(3, {1280, 720}), tall = engine::fit_view(3, {1024, 768}),
                       wide = engine::fit_view(3, {2560, 1080});
    std::map<const engine::Object*, Drawn> seen; // last frame's drawings; only compared, never followed
    std::map<std::string, std::string> faults;
    std::string scene;
    for (long frame = 0; frame < 60L * 60 * 15 && !child.finished(); ++frame) {
        child.tick();
        f.step();
        std::map<const engine::Object*, Drawn> now;
        f.world.for_each_object([&](engine::Object& o) {
            if (auto d = drawn(o)) now.emplace(&o, *d);
        });
        if (f.scene() != scene) { // what a scene begins with is its stage, not a coming
            scene = f.scene();
            seen = std::move(now);
            continue;
        }
        const engine::Camera* cam = f.world.main_camera();
        const engine::Vec3 at = cam ? cam->transform().position() : engine::Vec3{};
        // Behind something drawn over it (the box the dog runs behind), a coming or going is unseen.
        const auto hidden = [&](const Drawn& d) {
            for (const auto& [o, over] : now)
                if (over.opaque && over.order > d.order && inside(d.box, over.box)) return true;
            return false;
        };
        const auto judge = [&](const std::string& name, const Drawn& d, const char* what) {
            if (meets(d.box, at, design)) return;
            for (const auto& [shape, half] : {std::pair{"4:3", tall}, std::pair{"21:9", wide}}) {
                if (!meets(d.box, at, half)) continue;
                // Only the part in this view can be seen: hidden if something covers that.
                Drawn seen_part = d;
                Box& b = seen_part.box;
                b = {std::max(b.left, at.x - half.x), std::max(b.bottom, at.y - half.y),
                     std::min(b.right, at.x + half.x), std::min(b.top, at.y + half.y)};
                if (hidden(seen_part)) continue;
                const std::string key = scene + " " + name + " " + shape;
                if (faults.count(key)) continue;
                std::ostringstream why;
                why << name << " " << what << " in sight at " << shape << " in " << scene << " at "
                    << f.time() << " s, camera at " << at.x << ", x " << d.box.left << ".." << d.box.right
                    << " y " << d.box.bottom << ".." << d.box.top;
                faults[key] = why.str();
            }
        };
        for (const auto& [o, d] : now) {
            const auto was = seen.find(o);
            if (was == seen.end()) {
                judge(o->name(), d, "appears");
                continue;
            }
            const Box &a = was->second.box, &b = d.box;
            if (std::abs(a.left - b.left) > kJump || std::abs(a.bottom - b.bottom) > kJump) {
                judge(o->name(), was->second, "jumps away");
                judge(o->name(), d, "jumps in");
            }
        }
        for (const auto& [o, d] : seen)
            if (!now.count(o)) judge("an object", d, "vanishes");
        seen = std::move(now);
    }
    for (const auto& [key, why] : faults) ADD_FAILURE() << why;
}
