// storygame_sheets: contact sheets of the whole run for reviewing the art. The scripted child
// plays menu to finale at 16:9, 4:3 and 21:9; each shape's sheet has a row per build index with
// three pictures, the scene's start (a second in), the middle of its play and its end (a moment
// before the next scene loads). A fourth sheet shows the menu's dialogs, the store card, the
// grown-ups' gate and panel and the finale's end at the three shapes, a row each.
//
//   storygame_sheets DIR     writes DIR/sheet-16x9.png, sheet-4x3.png, sheet-21x9.png, dialogs.png
#include "engine/build_table.hpp"
#include "engine/frame_loop.hpp"
#include "engine/texts.hpp"
#include "engine/world.hpp"
#include "game/autoplay/autoplayer.hpp"
#include "game/register.hpp"
#include "game/run.hpp"
#include "game/shared/grownups.hpp"
#include "game/shared/settings.hpp"
#include "platform/headless/headless.hpp"
#include "platform/sdl/libraries.hpp"
#include "platform/sdl/offscreen.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kStep = 1.f / 60;
constexpr int kCellWidth = 360, kGap = 8;
constexpr Uint32 kPaper = 0x3d3a5c;

struct Shape {
    const char* file;
    int w, h;
};
constexpr Shape kShapes[] = {{"16x9", 1280, 720}, {"4x3", 1024, 768}, {"21x9", 2520, 1080}};

int cell_height(const Shape& s) {
    return kCellWidth * s.h / s.w;
}

// A world on the headless platform at one shape, stepped a frame at a time, with a finger.
struct Stage {
    headless::Platform platform;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::FrameLoop> loop;

    explicit Stage(const Shape& shape) {
        platform.size = {static_cast<float>(shape.w), static_cast<float>(shape.h)};
        game::start_new_run();
        game::Settings::Instance().forget();
        world = std::make_unique<engine::World>(platform);
        world->set_scene_source(engine::scene_source(std::string(STORYGAME_ASSETS) + "/scenes"));
        static const engine::Texts texts = engine::read_languages(std::string(STORYGAME_ASSETS) + "/lang");
        world->set_texts(texts); // English, as a run with no language asked for
        loop = std::make_unique<engine::FrameLoop>(*world);
    }
    void step() {
        platform.advance(kStep);
        loop->frame(kStep);
    }
    void run_for(double seconds) {
        for (double t = 0; t < seconds; t += kStep) step();
    }
    void tap(const std::string& name) {
        engine::Object* o = world->find(name);
        if (!o) {
            std::fprintf(stderr, "storygame_sheets: no %s to tap\n", name.c_str());
            return;
        }
        const engine::Vec2 at = world->world_to_screen(world->stage_point(*o));
        platform.push({engine::InputEvent::Kind::PointerDown, at, -1});
        step();
        platform.push({engine::InputEvent::Kind::PointerUp, at, -1});
        step();
    }
    void back() {
        platform.push({engine::InputEvent::Kind::BackDown, {}, -1});
        step();
        platform.push({engine::InputEvent::Kind::BackUp, {}, -1});
        step();
    }
};

// One sheet: rows of cells, drawn into as they come.
class Sheet {
  public:
    Sheet(int columns, int rows, int cell_h)
        : cell_h_(cell_h),
          paper_(columns * (kCellWidth + kGap) + kGap, rows * (cell_h + kGap) + kGap, dirs(), quiet) {
        paper_.fill(kPaper);
    }
    void put(const sdl::Offscreen& picture, int column, int row) {
        paper_.paste(picture, kGap + column * (kCellWidth + kGap), kGap + row * (cell_h_ + kGap));
    }
    bool save(const std::string& path) const {
        const std::string why = paper_.save_png(path);
        if (!why.empty()) std::fprintf(stderr, "storygame_sheets: %s: %s\n", path.c_str(), why.c_str());
        return why.empty();
    }
    static sdl::AssetDirs dirs() { return sdl::AssetDirs::under(STORYGAME_ASSETS); }
    static void quiet(std::string_view) {}

  private:
    int cell_h_;
    sdl::Offscreen paper_;
};

// The whole run at one shape: a row of start, middle and end for every scene played.
bool run_sheet(const Shape& shape, const std::string& path) {
    Stage stage(shape);
    const int h = cell_height(shape);
    std::vector<std::unique_ptr<sdl::Offscreen>> rows[3]; // start, middle, end of each scene
    std::vector<std::unique_ptr<sdl::Offscreen>> scene;   // this scene's pictures, one a quarter second
    const auto close_scene = [&] {
        if (scene.empty()) return;
        const std::size_t start = std::min<std::size_t>(4, scene.size() - 1);
        // The end a second and a half before the next scene: the child presses Next (or home) as
        // soon as it is still, so the last pictures show it gone.
        const std::size_t end =
            std::max(start, scene.size() - 1 - std::min<std::size_t>(6, scene.size() - 1));
        const std::size_t picked[3] = {start, (start + end) / 2, end};
        for (int c = 0; c < 3; ++c) {
            auto copy = std::make_unique<sdl::Offscreen>(kCellWidth, h, Sheet::dirs(), Sheet::quiet);
            copy->paste(*scene[picked[c]], 0, 0);
            rows[c].push_back(std::move(copy));
        }
        scene.clear();
    };
    sdl::Offscreen camera(kCellWidth, h, Sheet::dirs(), Sheet::quiet);
    const auto snap = [&] {
        camera.draw(stage.loop->drawn());
        auto picture = std::make_unique<sdl::Offscreen>(kCellWidth, h, Sheet::dirs(), Sheet::quiet);
        picture->paste(camera, 0, 0);
        scene.push_back(std::move(picture));
    };
    game::AutoPlayer child(*stage.world, [&](const engine::InputEvent& e) { stage.platform.push(e); });
    stage.world->load_scene_now(0);
    int index = -1;
    long frame = 0;
    const auto next_frame = [&] {
        stage.step();
        if (stage.world->scene_index() != index) {
            close_scene();
            index = stage.world->scene_index();
        }
        if (frame++ % 15 == 0) snap();
    };
    for (; frame < 60L * 60 * 20 && !child.finished();) {
        child.tick();
        next_frame();
    }
    // The child is done as home is pressed: a few seconds more show the menu it comes back to.
    for (int rest = 0; rest < 60 * 4; ++rest) next_frame();
    close_scene();
    Sheet sheet(3, static_cast<int>(rows[0].size()), h);
    for (int c = 0; c < 3; ++c)
        for (std::size_t r = 0; r < rows[c].size(); ++r) sheet.put(*rows[c][r], c, static_cast<int>(r));
    return sheet.save(path);
}

// The dialogs: each opened on its own stage, then pictured.
bool dialog_sheet(const std::string& path) {
    const std::vector<std::function<void(Stage&)>> moments = {
        [](Stage& s) { // the quit dialog, past the video ad Back asks for
            s.run_for(4);
            s.back();
            s.run_for(0.5);
            s.tap("ad_close");
            s.run_for(2);
        },
        [](Stage& s) {
            s.run_for(4);
            s.tap("PrivacyPolicies");
            s.run_for(0.5);
        },
        [](Stage& s) {
            s.run_for(4);
            s.tap("rate");
            s.run_for(0.5);
        },
        [](Stage& s) {
            s.run_for(4);
            s.tap("grownups");
            s.run_for(1);
        },
        [](Stage& s) {
            s.run_for(4);
            game::GrownUpsPanel::open(*s.world);
            s.run_for(0.5);
        },
        [](Stage& s) { // the finale played until its buttons drop in, and then left to rest
            s.world->load_scene_now(s.world->build_index_of("scene5b.json"));
            game::AutoPlayer child(*s.world, [&](const engine::InputEvent& e) { s.platform.push(e); });
            for (int frame = 0; frame < 60 * 60; ++frame) {
                const engine::Object* home = s.world->find("home");
                if (home && home->transform().position().y < 4.5f) break;
                child.tick();
                s.step();
            }
            s.run_for(4);
        },
    };
    int widest = 0;
    for (const Shape& shape : kShapes) widest = std::max(widest, cell_height(shape));
    Sheet sheet(static_cast<int>(moments.size()), 3, widest);
    for (int r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < moments.size(); ++c) {
            Stage stage(kShapes[r]);
            stage.world->load_scene_now(0);
            moments[c](stage);
            sdl::Offscreen picture(kCellWidth, cell_height(kShapes[r]), Sheet::dirs(), Sheet::quiet);
            picture.draw(stage.loop->drawn());
            sheet.put(picture, static_cast<int>(c), r);
        }
    return sheet.save(path);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: storygame_sheets DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::filesystem::create_directories(dir);
    sdl::Libraries libraries(0);
    game::register_types();
    bool ok = true;
    for (const Shape& shape : kShapes) ok = run_sheet(shape, dir + "/sheet-" + shape.file + ".png") && ok;
    ok = dialog_sheet(dir + "/dialogs.png") && ok;
    return ok ? 0 : 1;
}
