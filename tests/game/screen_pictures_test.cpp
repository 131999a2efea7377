// The pictures a child sees at the two far ends of the landscape shapes, a 4:3 tablet and a 21:9
// phone (every shape between shows a part of what one of these two shows). The stage is drawn
// over a clear colour that no drawing uses, so that any of it left showing is a hole in the art.
#ifdef STORYGAME_HAVE_SDL

#include "engine/build_table.hpp"
#include "engine/button.hpp"
#include "engine/camera.hpp"
#include "engine/draw_list.hpp"
#include "engine/sprite.hpp"
#include "engine/text.hpp"
#include "game/autoplay/autoplayer.hpp"
#include "game/services/ad_stage.hpp"
#include "platform/sdl/assets.hpp"
#include "platform/sdl/libraries.hpp"
#include "platform/sdl/offscreen.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using testing_support::Fixture;

namespace {

struct Shape {
    const char* name;
    int w, h;
};
constexpr Shape kTablet{"4:3", 1024, 768}, kWide{"21:9", 2560, 1080};
// Every shape a child holds, for the pictures of a single moment.
constexpr Shape kEveryShape[] = {{"4:3", 1024, 768},
                                 {"4:3 tablet", 1366, 1024},
                                 {"16:9", 1280, 720},
                                 {"19.5:9", 2340, 1080},
                                 {"21:9", 2560, 1080}};

constexpr engine::Color kHole{1, 0, 1, 1};

// A copy of the game's art in which the named drawings are solid boxes of marker green, a colour
// no drawing uses, so that a picture shows exactly where any of them is seen.
class MarkedArt {
  public:
    explicit MarkedArt(std::initializer_list<std::string> marked) {
        namespace fs = std::filesystem;
        const fs::path art = fs::path(STORYGAME_ASSETS) / "art";
        for (const auto& entry : fs::directory_iterator(art)) {
            const std::string name = entry.path().filename().string();
            std::ifstream in(entry.path(), std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (std::find(marked.begin(), marked.end(), name) != marked.end()) text = marker_of(text);
            dir_.write("art/" + name, text);
        }
    }
    sdl::AssetDirs dirs() const {
        sdl::AssetDirs d = sdl::AssetDirs::under(STORYGAME_ASSETS);
        d.art = dir_.file("art");
        return d;
    }

  private:
    static std::string attribute(const std::string& svg, const std::string& name) {
        const std::size_t at = svg.find(" " + name + "=\"");
        if (at == std::string::npos) return {};
        const std::size_t from = at + name.size() + 3;
        return svg.substr(from, svg.find('"', from) - from);
    }
    static std::string marker_of(const std::string& svg) {
        const std::string box = attribute(svg, "viewBox");
        float x = 0, y = 0, w = 0, h = 0;
        std::sscanf(box.c_str(), "%f %f %f %f", &x, &y, &w, &h);
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + attribute(svg, "width") +
               "\" height=\"" + attribute(svg, "height") + "\" viewBox=\"" + box + "\"><rect x=\"" +
               std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(w) +
               "\" height=\"" + std::to_string(h) + "\" fill=\"#00FF00\"/></svg>";
    }
    testing_support::TempDir dir_{"storygame_marked"};
};

bool is_marker(Uint32 px) {
    const int r = static_cast<int>(px >> 24), g = static_cast<int>((px >> 16) & 0xff),
              b = static_cast<int>((px >> 8) & 0xff);
    return r < 12 && g > 243 && b < 12;
}

bool is_hole(Uint32 px) {
    const int r = static_cast<int>(px >> 24), g = static_cast<int>((px >> 16) & 0xff),
              b = static_cast<int>((px >> 8) & 0xff);
    return r > 235 && g < 20 && b > 235;
}

// Draws the world as the screen of `shape` would show it, `scale` times smaller.
class Camera {
  public:
    Camera(Shape shape, int scale, const sdl::AssetDirs& dirs = sdl::AssetDirs::under(STORYGAME_ASSETS))
        : screen_(shape.w / scale, shape.h / scale, dirs, [](std::string_view) {}) {}

    // How many pixels of marker green the picture holds.
    long markers() const {
        long n = 0;
        for (int y = 0; y < screen_.height(); ++y)
            for (int x = 0; x < screen_.width(); ++x) n += is_marker(screen_.pixel(x, y));
        return n;
    }

    void shoot(const engine::World& world) {
        engine::DrawList list;
        engine::build_draw_list(world, list);
        list.clear = kHole;
        screen_.draw(list);
    }
    const sdl::Offscreen& picture() const { return screen_; }

    // The bounding box of the pixels that `object`'s drawing (and its children's) adds to the
    // picture: the world drawn with and without it. {left, top, right, bottom}; left -1 if none.
    std::array<int, 4> ink_of(engine::World& world, engine::Object& object) {
        shoot(world);
        std::vector<Uint32> with(static_cast<std::size_t>(screen_.width() * screen_.height()));
        for (int y = 0; y < screen_.height(); ++y)
            for (int x = 0; x < screen_.width(); ++x)
                with[static_cast<std::size_t>(y * screen_.width() + x)] = screen_.pixel(x, y);
        object.set_active(false);
        shoot(world);
        object.set_active(true);
        std::array<int, 4> box{-1, -1, -1, -1};
        for (int y = 0; y < screen_.height(); ++y)
            for (int x = 0; x < screen_.width(); ++x) {
                if (with[static_cast<std::size_t>(y * screen_.width() + x)] == screen_.pixel(x, y)) continue;
                if (box[0] < 0) box = {x, y, x, y};
                box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
            }
        return box;
    }

    // Where the clear colour shows, as "left, top" edges it touches and the count; empty if nowhere.
    std::string holes() const {
        const int w = screen_.width(), h = screen_.height();
        long n = 0;
        bool left = false, right = false, top = false, bottom = false, inside = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!is_hole(screen_.pixel(x, y))) continue;
                ++n;
                left |= x == 0;
                right |= x == w - 1;
                top |= y == 0;
                bottom |= y == h - 1;
                inside |= x > 0 && y > 0 && x < w - 1 && y < h - 1;
            }
        if (!n) return {};
        std::ostringstream out;
        out << n << " pixels of clear colour, at the" << (left ? " left" : "") << (right ? " right" : "")
            << (top ? " top" : "") << (bottom ? " bottom" : "") << (inside ? " inside" : "");
        return out.str();
    }

  private:
    sdl::Offscreen screen_;
};

// The screen rectangle of an object's drawing.
struct Rect {
    float left, top, right, bottom;
};
Rect on_screen(const engine::World& w, const engine::Object& o) {
    const auto& art = o.require<engine::Sprite>();
    const engine::Vec3 p = o.transform().position(), s = o.transform().lossy_scale();
    const float width = std::abs(art.size.x * s.x), height = std::abs(art.size.y * s.y);
    const engine::Vec3 low{p.x - art.pivot.x * width, p.y - art.pivot.y * height, 0};
    const engine::Vec2 a = w.world_to_screen(low),
                       b = w.world_to_screen(low + engine::Vec3{width, height, 0});
    return {a.x, b.y, b.x, a.y};
}

} // namespace

// The scripted child plays the whole run; twice a second, and whenever the camera has moved, the
// stage is drawn at both shapes.
TEST(ScreenPictures, TheArtCoversTheViewAtBothEndsOfTheShapesAllRunLong) {
    sdl::Libraries libraries{0};
    for (const Shape shape : {kTablet, kWide}) {
        SCOPED_TRACE(shape.name);
        Fixture f;
        f.platform.size = {static_cast<float>(shape.w), static_cast<float>(shape.h)};
        Camera camera(shape, 8);
        f.load_scene("menu.json");
        game::AutoPlayer child(f.world, [&](const engine::InputEvent& e) { f.platform.push(e); });
        double next_shot = 0;
        engine::Vec3 shot_from{1e9, 0, 0};
        int faults = 0;
        constexpr long kMostFrames = 60L * 60 * 15;
        for (long frame = 0; frame < kMostFrames && !child.finished() && faults < 10; ++frame) {
            child.tick();
            f.step();
            const engine::Camera* cam = f.world.main_camera();
            const engine::Vec3 at = cam ? cam->transform().position() : engine::Vec3{};
            if (f.time() < next_shot && std::abs(at.x - shot_from.x) + std::abs(at.y - shot_from.y) < 0.25f)
                continue;
            next_shot = f.time() + 0.5;
            shot_from = at;
            camera.shoot(f.world);
            if (const std::string holes = camera.holes(); !holes.empty()) {
                ++faults;
                ADD_FAILURE() << shape.name << ", " << f.scene() << " at " << f.time()
                              << " s into the run, camera at " << at.x << ", " << at.y << ": " << holes;
            }
        }
        EXPECT_TRUE(child.finished()) << "stuck in " << f.scene();
    }
}

// The menu at 4 s and the checkout at 9 s, full size: art to every edge, and the menu's buttons
// and the whole calculator, every key of it, in the picture.
TEST(ScreenPictures, TheMenuAndTheCheckoutShowEverythingToBePressedWithArtToEveryEdge) {
    sdl::Libraries libraries{0};
    struct Moment {
        const char* scene;
        double seconds;
        std::vector<std::string> wholly_in;
    };
    const std::vector<Moment> moments = {
        {"menu.json", 4, {"play", "rate", "PrivacyPolicies"}},
        {"scene4a.json",
         9,
         {"cal", "b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", "b9", "bp", "bt", "bc"}},
    };
    for (const Shape shape : {kTablet, kWide})
        for (const Moment& m : moments) {
            SCOPED_TRACE(std::string(shape.name) + " " + m.scene);
            Fixture f;
            f.platform.size = {static_cast<float>(shape.w), static_cast<float>(shape.h)};
            f.load_scene(m.scene);
            f.run_for(m.seconds);
            Camera camera(shape, 1);
            camera.shoot(f.world);
            EXPECT_EQ(camera.holes(), "");
            for (const std::string& name : m.wholly_in) {
                const engine::Object* o = f.world.find(name);
                ASSERT_NE(o, nullptr) << name;
                const Rect r = on_screen(f.world, *o);
                EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= shape.w && r.bottom <= shape.h)
                    << name << " at " << r.left << ", " << r.top << " .. " << r.right << ", " << r.bottom;
            }
        }
}

// The store card of Rate, at every shape: its text, the address it would open, on two lines within
// the card's frame, at letters no smaller than a reader manages.
TEST(ScreenPictures, TheStoreCardsAddressFitsTheCardOnTwoLinesAtEveryShape) {
    sdl::Libraries libraries{0};
    for (const Shape shape : kEveryShape) {
        SCOPED_TRACE(shape.name);
        Fixture f;
        f.platform.size = {static_cast<float>(shape.w), static_cast<float>(shape.h)};
        f.load_scene("menu.json");
        f.run_for(4);
        f.tap("rate");
        f.run_for(0.5);
        engine::Object& label = f.obj("ad_label");
        ASSERT_NE(label.require<engine::Text>().text.find("market://"), std::string::npos);
        EXPECT_NE(f.world.find("store_content"), nullptr) << "the store's picture";
        EXPECT_EQ(f.world.find("ad_content"), nullptr) << "no ad's picture on a store link";
        Camera camera(shape, 2);
        const auto ink = camera.ink_of(f.world, label);
        ASSERT_GE(ink[0], 0) << "the label drew nothing";
        const int w = camera.picture().width(), h = camera.picture().height();
        // The card's dashed frame runs about 2% in from the screen's edges.
        EXPECT_GT(ink[0], w * 3 / 100);
        EXPECT_LT(ink[2], w - w * 3 / 100);
        EXPECT_LT(ink[3], h - h * 3 / 100);
        // Two lines of letters at least the readable size: a world unit is h / 6 pixels or more.
        const float unit = std::min(static_cast<float>(h) / 6, static_cast<float>(w) / (6 * 16.f / 9));
        EXPECT_GT(ink[3] - ink[1], 1.6f * engine::Text::kReadableSize * unit * 1.25f);
        EXPECT_LT(ink[3] - ink[1], 3 * 0.45f * unit * 1.25f) << "more than two lines";
    }
}

// With the quit dialog or the privacy panel open, every menu button is dimmed behind it: not one
// pixel of one shows as drawn, over the dialog or anywhere else.
TEST(ScreenPictures, TheMenusDialogsDimEveryButtonBehindThem) {
    sdl::Libraries libraries{0};
    const MarkedArt art({"btn_play.svg", "btn_rate.svg", "btn_privacy.svg", "btn_grownups.svg"});
    struct Modal {
        const char* name;
        std::function<void(Fixture&)> open;
    };
    const Modal modals[] = {{"the quit dialog",
                             [](Fixture& f) {
                                 f.back_key();
                                 f.run_for(0.5);
                                 f.tap("ad_close"); // the video ad that Back asks for
                                 f.run_for(2);
                             }},
                            {"the privacy panel", [](Fixture& f) {
                                 f.tap("PrivacyPolicies");
                                 f.run_for(0.5);
                             }}};
    for (const Shape shape : kEveryShape)
        for (const Modal& m : modals) {
            SCOPED_TRACE(std::string(shape.name) + ", " + m.name);
            Fixture f;
            f.platform.size = {static_cast<float>(shape.w), static_cast<float>(shape.h)};
            f.load_scene("menu.json");
            f.run_for(4);
            Camera camera(shape, 4, art.dirs());
            camera.shoot(f.world);
            ASSERT_GT(camera.markers(), 0) << "the buttons show before";
            m.open(f);
            camera.shoot(f.world);
            EXPECT_EQ(camera.markers(), 0);
        }
}

// At the wide shapes the stage runs on past the 16:9 frame, and a scene's wings stand there: whatever
// waits or has gone beyond the frame (the boy before his walk-in and after his walk-off, the
// calculator waiting or sent away, the parked van) shows not one pixel. Each is drawn in marker green
// alone, the other marked drawings put away for its picture.
TEST(ScreenPictures, AtTheWideShapesWhatWaitsBeyondTheFrameIsHiddenBehindTheWings) {
    sdl::Libraries libraries{0};
    const std::vector<std::string> marked = {"chr.svg", "chr_walk1.svg", "chr_walk2.svg", "calculator.svg",
                                             "truck.svg"};
    const MarkedArt art({"chr.svg", "chr_walk1.svg", "chr_walk2.svg", "calculator.svg", "truck.svg"});
    for (const Shape shape : {Shape{"19.5:9", 2340, 1080}, kWide}) {
        SCOPED_TRACE(shape.name);
        Fixture f;
        f.platform.size = {static_cast<float>(shape.w), static_cast<float>(shape.h)};
        Camera camera(shape, 4, art.dirs());
        const engine::Vec2 frame = engine::fit_view(3, {16, 9});
        f.load_scene("scene1a.json");
        game::AutoPlayer child(f.world, [&](const engine::InputEvent& e) { f.platform.push(e); });
        std::map<std::string, int> faults; // by scene and object, so that one fault is told once
        for (long frame_no = 0; frame_no < 60L * 60 * 15 && !child.finished() && f.world.scene_index() != 0;
             ++frame_no) {
            child.tick();
            f.step();
            if (frame_no % 20 != 0) continue;
            const engine::Camera* cam = f.world.main_camera();
            const engine::Vec3 at = cam ? cam->transform().position() : engine::Vec3{};
            std::vector<engine::Object*> drawn;
            f.world.for_each_object([&](engine::Object& o) {
                const auto* s = o.get<engine::Sprite>();
                if (o.active() && s && std::find(marked.begin(), marked.end(), s->image) != marked.end())
                    drawn.push_back(&o);
            });
            for (engine::Object* o : drawn) {
                const Rect r = on_screen(f.world, *o);
                const engine::Vec3 left = f.world.screen_to_world({r.left, r.top}),
                                   right = f.world.screen_to_world({r.right, r.bottom});
                const bool beyond = right.x <= at.x - frame.x || left.x >= at.x + frame.x;
                if (!beyond) continue;
                for (engine::Object* other : drawn)
                    if (other != o) other->set_active(false);
                camera.shoot(f.world);
                for (engine::Object* other : drawn)
                    if (other != o) other->set_active(true);
                const long seen = camera.markers();
                if (seen == 0) continue;
                const std::string key = f.scene() + " " + o->name();
                if (faults[key]++) continue;
                ADD_FAILURE() << o->name() << " beyond the frame in " << f.scene() << " at " << f.time()
                              << " s, x " << left.x << ".." << right.x << " (camera " << at.x << "): " << seen
                              << " pixels of it show";
            }
        }
    }
}

// While the child keys the amounts at the checkout, the boy stands in sight beside the calculator,
// not only his cap above it: of his picture's box (in marker green) well over half shows past the
// calculator, the counter and what is on the belt, at every shape, in both parts. Behind a
// calculator with a full-width top, 46% of him showed in the first part and 52% in the second.
TEST(ScreenPictures, TheBoyStaysInSightBesideTheCalculatorWhileTheChildKeys) {
    sdl::Libraries libraries{0};
    const MarkedArt art({"chr.svg"});
    for (const char* scene : {"scene4a.json", "scene4b.json"})
        for (const Shape shape : kEveryShape) {
            SCOPED_TRACE(std::string(scene) + " " + shape.name);
            Fixture f;
            f.platform.size = {static_cast<float>(shape.w), static_cast<float>(shape.h)};
            f.load_scene(scene);
            f.run_for(9); // the calculator is in its place and waits for the first key
            ASSERT_TRUE(f.world.find("b1")->require<engine::Button>().enabled());
            Camera camera(shape, 2, art.dirs());
            camera.shoot(f.world);
            const long seen = camera.markers();
            std::vector<engine::Object*> others;
            f.world.for_each_object([&](engine::Object& o) {
                if (o.active() && (o.get<engine::Sprite>() || o.get<engine::Text>()) && o.name() != "chr")
                    others.push_back(&o);
            });
            for (engine::Object* o : others) o->set_active(false);
            camera.shoot(f.world);
            const long whole = camera.markers();
            ASSERT_GT(whole, 0);
            EXPECT_GT(static_cast<double>(seen) / static_cast<double>(whole), 0.55)
                << seen << " of his " << whole << " pixels show";
        }
}

// The cars of the street scenes drive above the bottom banner's strip at every shape: not one pixel
// of a car (in marker green) in the strip the banner covers, all the way along their road.
TEST(ScreenPictures, TheStreetsCarsDriveClearOfTheBannerAtEveryShape) {
    sdl::Libraries libraries{0};
    const MarkedArt art({"car.svg", "car2.svg"});
    for (const Shape shape : kEveryShape)
        for (const char* scene : {"scene2a.json", "scene3a.json"}) {
            SCOPED_TRACE(std::string(shape.name) + " " + scene);
            Fixture f;
            f.platform.size = {static_cast<float>(shape.w), static_cast<float>(shape.h)};
            f.load_scene(scene);
            Camera camera(shape, 4, art.dirs());
            const int w = camera.picture().width(), h = camera.picture().height();
            const float unit = static_cast<float>(h) / (2 * f.world.view_half().y);
            const int strip = static_cast<int>(std::ceil(game::AdStage::kBannerHeight * unit));
            long cars = 0, under = 0;
            for (int i = 0; i < 48; ++i) { // 12 s: each car passes at least once
                f.run_for(0.25);
                camera.shoot(f.world);
                cars += camera.markers();
                for (int y = h - strip; y < h; ++y)
                    for (int x = 0; x < w; ++x) under += is_marker(camera.picture().pixel(x, y));
            }
            EXPECT_GT(cars, 0) << "the cars are seen";
            EXPECT_EQ(under, 0) << "pixels of a car in the banner's strip";
        }
}

#endif
