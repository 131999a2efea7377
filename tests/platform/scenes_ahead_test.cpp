// Art made ahead of need: the scenes that may follow the one playing are chosen from the build
// table and the playing layout's hand-overs, their art is made on the worker while it plays, and
// the frame that loads one then makes nothing and shows what a fresh renderer would; a scene plays
// the same whether its successors were made ahead or not.
#ifdef STORYGAME_HAVE_SDL

#include "engine/build_table.hpp"
#include "engine/frame_loop.hpp"
#include "engine/text.hpp"
#include "game/autoplay/autoplayer.hpp"
#include "game/register.hpp"
#include "game/run.hpp"
#include "platform/headless/headless.hpp"
#include "platform/sdl/libraries.hpp"
#include "platform/sdl/offscreen.hpp"
#include "platform/sdl/raster_worker.hpp"
#include "platform/sdl/window_platform.hpp"
#include "tests/support/env.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

namespace {

constexpr float kStep = 1.f / 60;
const std::string kScenes = STORYGAME_SOURCE_DIR "/assets/scenes";

struct Stage {
    explicit Stage(int width = 640, int height = 360) {
        game::register_types();
        game::start_new_run();
        platform.size = {static_cast<float>(width), static_cast<float>(height)};
        world.set_scene_source(engine::scene_source(table, kScenes));
    }
    int index_of(const std::string& layout) const {
        const auto& l = table.layouts();
        return static_cast<int>(std::find(l.begin(), l.end(), layout) - l.begin());
    }
    headless::Platform platform;
    engine::World world{platform};
    engine::BuildTable table = engine::BuildTable::load(kScenes + "/build.json");
    engine::FrameLoop loop{world};
};

sdl::AssetDirs assets() {
    return sdl::AssetDirs::under(STORYGAME_SOURCE_DIR "/assets");
}

// The menu's first frame at 1280 x 720, and the picture of it a renderer that makes nothing ahead
// draws at once.
struct MenuFrame {
    static constexpr int kW = 1280, kH = 720;
    MenuFrame() {
        s.world.load_scene_now(s.index_of("menu.json"));
        s.loop.frame(kStep);
        plain.draw(list);
    }
    // A renderer that makes the frame's art ahead, each piece `slices` pixels a step (0: whole).
    std::unique_ptr<sdl::Offscreen> ahead(int slices) const {
        auto screen = std::make_unique<sdl::Offscreen>(
            kW, kH, assets(), [](std::string_view) {}, false);
        screen->renderer().work_ahead(true, true);
        screen->renderer().textures().set_slices(slices);
        return screen;
    }
    // Draws the frame again, as the frames after a first do, until the work ahead is done.
    void refine(sdl::Offscreen& screen) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int frame = 0; frame < 10 || screen.renderer().textures().ahead_pending() != 0; ++frame) {
            ASSERT_LT(std::chrono::steady_clock::now(), until);
            screen.draw(list);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        screen.draw(list);
    }
    Stage s{kW, kH};
    const engine::DrawList& list = s.loop.drawn();
    sdl::Offscreen plain{kW, kH, assets(), [](std::string_view) {}, false};
};

// The largest difference of one colour channel between two pixels.
int channel_gap(Uint32 a, Uint32 b) {
    int most = 0;
    for (int shift = 8; shift < 32; shift += 8)
        most = std::max(
            most, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
    return most;
}

TEST(ScenesAhead, TheNextScenesAreTheTablesNextAndTheHandOversTheLayoutNames) {
    struct Case {
        const char* playing;
        std::vector<const char*> next;
    };
    const Case cases[] = {
        {"menu.json", {"scene1a.json"}},
        {"scene3a.json", {"scene3b.json"}},
        {"scene5a.json", {"scene5b.json"}},
        {"scene5b.json", {"menu.json", "scene1a.json"}}, // the finale's home and replay
    };
    for (const Case& c : cases) {
        Stage s;
        s.loop.prepare_ahead();
        s.world.load_scene_now(s.index_of(c.playing));
        for (int i = 0; i < 5; ++i) s.loop.frame(kStep);
        const engine::ScenesAhead& ahead = *s.loop.ahead();
        EXPECT_TRUE(ahead.waiting().empty()) << c.playing;
        ASSERT_EQ(ahead.lists().size(), c.next.size()) << c.playing;
        for (std::size_t i = 0; i < c.next.size(); ++i) {
            // Each stand-in draws its scene's art: the first frame of the real scene draws the same images.
            Stage real;
            real.world.load_scene_now(real.index_of(c.next[i]));
            real.loop.frame(kStep);
            std::set<std::string> shown, stand_in;
            for (const auto& item : real.loop.drawn().items)
                if (item.image) shown.insert(*item.image);
            for (const auto& item : ahead.lists()[i]->items)
                if (item.image) stand_in.insert(*item.image);
            std::size_t common = 0;
            for (const auto& image : shown) common += stand_in.count(image);
            EXPECT_GE(common * 10, shown.size() * 8) << c.playing << " -> " << c.next[i];
        }
    }
}

TEST(ScenesAhead, ASceneLoadedAfterItsArtWasMadeAheadMakesNothingAndLooksTheSame) {
    sdl::Libraries libraries{0};
    struct Case {
        const char* playing;
        const char* next;
    };
    for (const Case c : {Case{"menu.json", "scene1a.json"}, Case{"scene2a.json", "scene2b.json"},
                         Case{"scene5b.json", "menu.json"}, Case{"scene5b.json", "scene1a.json"}}) {
        Stage s(640, 360);
        sdl::Offscreen screen(
            640, 360, assets(), [](std::string_view) {}, false);
        screen.renderer().work_ahead(true);
        s.loop.prepare_ahead();
        s.world.load_scene_now(s.index_of(c.playing));
        sdl::TextureCache& cache = screen.renderer().textures();
        // Frames at a window's pace until the work ahead is done.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int frame = 0; frame < 10 || !s.loop.ahead()->waiting().empty() || cache.ahead_pending() != 0;
             ++frame) {
            ASSERT_LT(std::chrono::steady_clock::now(), until) << c.playing;
            s.loop.frame(kStep);
            screen.draw(s.loop.drawn());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        s.world.load_scene(s.index_of(c.next));
        const std::uint64_t made = cache.rasterised();
        const std::uint64_t labels = screen.renderer().labels().rendered();
        s.loop.frame(kStep);
        screen.draw(s.loop.drawn());
        EXPECT_EQ(cache.rasterised(), made) << c.playing << " -> " << c.next;
        EXPECT_EQ(screen.renderer().labels().rendered(), labels) << c.playing << " -> " << c.next;

        sdl::Offscreen fresh(
            640, 360, assets(), [](std::string_view) {}, false);
        fresh.draw(s.loop.drawn());
        int differing = 0;
        for (int y = 0; y < 360; y += 2)
            for (int x = 0; x < 640; x += 2) differing += screen.pixel(x, y) != fresh.pixel(x, y);
        EXPECT_EQ(differing, 0) << c.playing << " -> " << c.next;
    }
}

// A page's first frame: the large art drawn from drafts, a ninth of its pixels, in about the
// right place; then, drawing the same frame again while the worker refines it, exactly the
// picture a renderer with no drafts draws at once.
TEST(ScenesAhead, TheFirstFrameIsDraftedAndRefinedToThePlainPicture) {
    sdl::Libraries libraries{0};
    MenuFrame menu;
    const auto drafted = menu.ahead(0); // each piece whole, as a desktop's worker does
    drafted->draw(menu.list);
    EXPECT_LT(drafted->renderer().textures().raster_bytes() * 3,
              menu.plain.renderer().textures().raster_bytes());
    const auto count = [&](auto&& differs) {
        int n = 0;
        for (int y = 0; y < MenuFrame::kH; y += 4)
            for (int x = 0; x < MenuFrame::kW; x += 4)
                n += differs(menu.plain.pixel(x, y), drafted->pixel(x, y));
        return n;
    };
    const int samples = (MenuFrame::kW / 4) * (MenuFrame::kH / 4);
    EXPECT_LT(count([](Uint32 a, Uint32 b) { return channel_gap(a, b) > 96; }) * 50,
              samples); // blurred edges only
    EXPECT_GT(count(std::not_equal_to<Uint32>()) * 10, samples);

    menu.refine(*drafted);
    EXPECT_EQ(count(std::not_equal_to<Uint32>()), 0);
}

TEST(ScenesAhead, ArtMadeAheadInBandsIsThePlainPictureToAShade) {
    // A page makes a large drawing a band of rows a step; every band lands where it belongs.
    sdl::Libraries libraries{0};
    MenuFrame menu;
    const auto banded = menu.ahead(20'000);
    banded->draw(menu.list);
    menu.refine(*banded);
    int off = 0, shaded = 0;
    for (int y = 0; y < MenuFrame::kH; ++y)
        for (int x = 0; x < MenuFrame::kW; ++x) {
            const int gap = channel_gap(menu.plain.pixel(x, y), banded->pixel(x, y));
            off += gap > 8;
            shaded += gap > 0;
        }
    EXPECT_EQ(off, 0);
    EXPECT_LT(shaded * 1000,
              MenuFrame::kW *
                  MenuFrame::kH); // a shade where an edge crosses a band's, on under a pixel in 1000
}

TEST(ScenesAhead, ArtAndLabelsAppearingInASceneWereMadeAhead) {
    // Played with the worker given the time it wants, no frame after a scene's first makes art
    // itself, and none renders a label as it shows but one showing words it never showed before
    // (a sum typed on the calculator): the list panel opening with its words, walkers turning round, pieces
    // pulsing, stars bursting, the calculator's keys, the pack in the finale. Each scene is loaded
    // a second time after a second of play, so that it starts as one played into does, with what
    // the scene before held (a walk's steps) still held.
    sdl::Libraries libraries{0};
    for (const char* layout : {"scene1a.json", "scene4a.json", "scene5b.json"}) {
        Stage s(960, 540);
        sdl::Offscreen screen(
            960, 540, assets(), [](std::string_view) {}, false);
        screen.renderer().work_ahead(true);
        s.loop.prepare_ahead();
        game::AutoPlayer child(s.world, [&](const engine::InputEvent& e) { s.platform.push(e); });
        const int index = s.index_of(layout);
        const sdl::TextureCache& cache = screen.renderer().textures();
        const sdl::LabelCache& labels = screen.renderer().labels();
        const auto on_sight = [&] { return labels.rendered() - labels.rendered_ahead(); };
        std::set<std::pair<const engine::Text*, std::string>> words; // each label's texts seen so far
        const auto note_words = [&](const engine::DrawList& list) {
            bool fresh = false;
            for (const auto* items : {&list.items, &list.hidden})
                for (const engine::DrawItem& item : *items)
                    if (item.label) fresh = words.emplace(item.label, item.label->text).second || fresh;
            return fresh;
        };
        const auto step = [&] {
            child.tick();
            s.platform.advance(kStep);
            s.loop.frame(kStep);
            screen.draw(s.loop.drawn());
            while (cache.ahead_busy()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        };
        s.world.load_scene_now(index);
        for (int frame = 0; frame < 60; ++frame) step();
        s.world.load_scene(index);
        step();
        note_words(s.loop.drawn());
        std::uint64_t here = cache.rasterised_here(), shown = on_sight();
        int frames = 1;
        for (; frames < 60 * 60 && s.world.scene_index() == index && !child.finished(); ++frames) {
            step();
            const bool fresh = note_words(s.loop.drawn());
            EXPECT_EQ(cache.rasterised_here(), here) << layout << " frame " << frames;
            if (!fresh) {
                EXPECT_EQ(on_sight(), shown) << layout << " frame " << frames;
            }
            here = cache.rasterised_here();
            shown = on_sight();
        }
        EXPECT_GT(frames, 60 * 5) << layout;
    }
}

TEST(ScenesAhead, TheRunPlaysTheSameWithItsScenesMadeAhead) {
    std::vector<std::string> traces[2];
    for (int ahead = 0; ahead < 2; ++ahead) {
        Stage s;
        if (ahead) s.loop.prepare_ahead();
        s.world.trace().listen([&](const std::string& line) { traces[ahead].push_back(line); });
        game::AutoPlayer child(s.world, [&](const engine::InputEvent& e) { s.platform.push(e); });
        s.world.load_scene_now(0);
        for (int frame = 0; frame < 60 * 45 && !child.finished(); ++frame) {
            child.tick();
            s.platform.advance(kStep);
            s.loop.frame(kStep);
        }
    }
    EXPECT_GT(traces[0].size(), 100u);
    EXPECT_EQ(traces[0], traces[1]);
}

// Once the window's frames end nothing is left on the worker: had it gone on with the next
// scenes' art while the game closed, the run's peak memory would have been at its very end.
TEST(ScenesAhead, TheWindowsWorkerStopsWithItsFrames) {
    testing_support::Env video{"SDL_VIDEODRIVER", "dummy"};
    testing_support::Env audio{"SDL_AUDIODRIVER", "dummy"};
    game::register_types();
    game::start_new_run();
    sdl::WindowPlatform platform(assets(), 640, 360, "ahead");
    platform.work_ahead(true);
    engine::World world(platform);
    const engine::BuildTable table = engine::BuildTable::load(kScenes + "/build.json");
    world.set_scene_source(engine::scene_source(table, kScenes));
    engine::FrameLoop loop(world);
    loop.prepare_ahead();
    world.load_scene_now(0);
    sdl::TextureCache& cache = platform.renderer().textures();
    int frames = 0;
    // The frames end as soon as the next scene's art is on its way.
    loop.after_step = [&] { return cache.ahead_pending() == 0 && ++frames < 60 * 20; };
    loop.run();
    ASSERT_LT(frames, 60 * 20) << "no art was made ahead";
    EXPECT_EQ(cache.ahead_pending(), 0u);
    EXPECT_FALSE(cache.ahead_busy());
}

// Each scene's sounds are handed to the audio to decode ahead (the first scene's as it loads, the
// others' with their stand-ins), so that after the start's first frame (whose tune starts with
// it) no sound of the whole run is loaded before it was.
TEST(ScenesAhead, EverySoundOfTheRunIsPreparedBeforeItsFirstLoad) {
    struct Spy : headless::Audio {
        std::set<std::string> prepared, loaded, unprepared;
        bool started = false;
        Clip load(const std::string& path) override {
            if (started && !prepared.contains(path)) unprepared.insert(path);
            loaded.insert(path);
            return headless::Audio::load(path);
        }
        void prepare(const std::vector<std::string>& paths) override {
            prepared.insert(paths.begin(), paths.end());
        }
    };
    struct SpyPlatform : headless::Platform {
        Spy spy;
        engine::Audio& audio() override { return spy; }
    };
    game::register_types();
    game::start_new_run();
    SpyPlatform platform;
    engine::World world{platform};
    const engine::BuildTable table = engine::BuildTable::load(kScenes + "/build.json");
    world.set_scene_source(engine::scene_source(table, kScenes));
    engine::FrameLoop loop{world};
    loop.prepare_ahead();
    game::AutoPlayer child(world, [&](const engine::InputEvent& e) { platform.push(e); });
    world.load_scene_now(0);
    for (int frame = 0; frame < 60 * 400 && !child.finished(); ++frame) {
        child.tick();
        platform.advance(kStep);
        loop.frame(kStep);
        platform.spy.started = true;
    }
    EXPECT_TRUE(child.finished());
    EXPECT_GE(platform.spy.loaded.size(), 5u);
    EXPECT_TRUE(platform.spy.unprepared.empty()) << *platform.spy.unprepared.begin();
}

TEST(RasterWorker, WorkWantedSoonGoesFirstInItsOwnOrder) {
    sdl::RasterWorker worker;
    std::atomic<bool> started{false}, release{false};
    std::vector<int> order; // written by the worker only, read after it is done
    worker.submit(
        0,
        [&] {
            started = true;
            while (!release) std::this_thread::yield();
            order.push_back(0);
            return true;
        },
        true);
    while (!started) std::this_thread::yield();
    worker.submit(
        1,
        [&] {
            order.push_back(1);
            return true;
        },
        false);
    // A piece of three steps, wanted soon: its steps go before what came after it.
    int steps = 0;
    worker.submit(
        2,
        [&] {
            order.push_back(2);
            return ++steps == 3;
        },
        true);
    worker.submit(
        3,
        [&] {
            order.push_back(3);
            return true;
        },
        true);
    release = true;
    std::vector<std::uint64_t> done;
    while (done.size() < 4) {
        worker.finished(done);
        std::this_thread::yield();
    }
    EXPECT_FALSE(worker.busy());
    EXPECT_EQ(order, (std::vector<int>{0, 2, 2, 2, 3, 1}));
    EXPECT_EQ(done, (std::vector<std::uint64_t>{0, 2, 3, 1}));
}

} // namespace

#endif
