// Every text in every language, the reviewers' pseudo-language among them, fitted into its box
// with the game's own faces, at every screen shape: whatever the menu, its dialogs, the
// grown-ups' panel and its list, the cards and each scene of the build table show. A label that
// does not fit, or one in a table with no box to keep it, is named with its language, key and
// shape. And the shaping itself: Arabic letters join, and a right-to-left line keeps its digits.
#ifdef STORYGAME_HAVE_SDL

#include "engine/text.hpp"
#include "game/services/ad_stage.hpp"
#include "game/services/store_links.hpp"
#include "game/shared/grownups.hpp"
#include "platform/sdl/assets.hpp"
#include "platform/sdl/labels.hpp"
#include "platform/sdl/libraries.hpp"
#include "tests/support/fixture.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

using testing_support::Fixture;

namespace {

struct Fonts {
    sdl::Libraries libraries{0};
    sdl::AssetDirs dirs = sdl::AssetDirs::under(STORYGAME_ASSETS);
    sdl::Faces faces{dirs.fonts, dirs.font, [](std::string_view) {}};
};

// Shows everything a scene can show at once: the panel with its list, a store card over it.
void open_everything(Fixture& f) {
    game::GrownUpsPanel::open(f.world);
    game::GrownUpsPanel::find_in(f.world)->list->set_active(true);
    game::open_store_link(f.world, "market://details?id=com.example.shoppingday.kids");
    f.world.for_each_object([](engine::Object& o) {
        if (o.name() == "Policy") o.set_active(true);
    });
}

} // namespace

TEST(LanguageFit, EveryTextOfEveryLanguageFitsItsBoxAtEveryShape) {
    Fonts fonts;
    ASSERT_GT(fonts.faces.count(), 1u) << "the build's faces are missing: " << fonts.dirs.fonts;
    struct Shape {
        const char* name;
        float w, h;
    };
    const Shape shapes[] = {{"4:3", 1024, 768},  {"4:3 tablet", 1366, 1024}, {"16:10", 1280, 800},
                            {"16:9", 1280, 720}, {"19.5:9", 2340, 1080},     {"21:9", 2560, 1080}};
    std::set<std::string> problems;
    std::size_t fitted = 0;
    for (const Shape& shape : shapes) {
        Fixture f;
        f.platform.size = {shape.w, shape.h};
        for (const std::string& scene : f.scenes()) {
            f.load_scene(scene);
            f.step();
            open_everything(f);
            for (const engine::Language& language : f.world.texts().languages()) {
                f.world.set_language(language.code);
                f.world.for_each_object([&](engine::Object& o) {
                    const auto* t = o.get<engine::Text>();
                    if (!t || t->text.empty() || (t->key.empty() && !t->boxed())) return;
                    const std::string where = language.code + " " + (t->key.empty() ? o.name() : t->key) +
                                              " at " + shape.name + " (" + scene + "): \"" + t->text + "\"";
                    if (!t->boxed()) {
                        problems.insert(where + " has no box");
                        return;
                    }
                    const engine::Language* own =
                        t->language.empty() ? &language : f.world.texts().find(t->language);
                    const auto fit = sdl::fit_label(*t, {own->font, own->rtl, t->align}, fonts.faces);
                    ++fitted;
                    if (!fit || !fit->fits) problems.insert(where + " does not fit its box");
                });
            }
        }
    }
    EXPECT_GT(fitted, 1000u);
    for (const std::string& p : problems) ADD_FAILURE() << p;
}

// Joined, the three letters of "ببب" take their narrow middle forms: the line is shorter than
// three letters standing alone. In a right-to-left line the digits of a total still read 4 then 5,
// from the left, in a face that has them.
TEST(LanguageFit, ArabicIsJoinedAndRunsRightToLeftAroundItsDigits) {
    Fonts fonts;
    const int alone = sdl::line_width("ب", "arabic", true, 64, fonts.faces);
    const int joined = sdl::line_width("ببب", "arabic", true, 64, fonts.faces);
    ASSERT_GT(alone, 0);
    EXPECT_LT(joined, 3 * alone - alone / 4) << "not shaped: is SDL_ttf built with HarfBuzz?";

    const std::vector<sdl::Run> runs =
        sdl::line_runs("المجموع 45", fonts.faces.chain("arabic"), true, fonts.faces);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "45");
    EXPECT_FALSE(runs[0].rtl);
    EXPECT_TRUE(fonts.faces.has(runs[0].face, U'4'));
    EXPECT_EQ(runs[1].text, "المجموع ");
    EXPECT_TRUE(runs[1].rtl);
}

// A label made ahead of need is rendered a few letters a step and then a line a step, with faces
// that have rendered nothing yet: the same pixels, in every script, as the text rendered at once.
TEST(LanguageFit, ATextRenderedAFewLettersAStepIsTheTextRenderedAtOnce) {
    struct Case {
        const char* text;
        const char* face;
        bool rtl;
        int lines;
    };
    for (const Case c :
         {Case{"Shopping Day collects no personal data\nand needs no account.\n\nAds!", "latin", false, 4},
          Case{"المجموع 45\nشكرا", "arabic", true, 2}}) {
        const SDL_Color ink{40, 60, 200, 255};
        Fonts at_once, stepped;
        const sdl::SurfacePtr whole =
            sdl::render_text(c.text, c.face, c.rtl, engine::TextAlign::Left, 40, ink, at_once.faces);
        ASSERT_TRUE(whole) << c.text;
        sdl::LineDrawing drawing{c.text, c.face, c.rtl, engine::TextAlign::Left, 40, ink};
        int steps = 1;
        for (; !drawing.step(stepped.faces, true); ++steps) ASSERT_LT(steps, 100) << c.text;
        EXPECT_GT(steps, c.lines) << c.text; // the letters of a line first
        const sdl::SurfacePtr parts = drawing.surface();
        ASSERT_TRUE(parts) << c.text;
        ASSERT_EQ(parts->w, whole->w) << c.text;
        ASSERT_EQ(parts->h, whole->h) << c.text;
        int differing = 0;
        for (int y = 0; y < whole->h; ++y)
            differing += std::memcmp(static_cast<const char*>(whole->pixels) + y * whole->pitch,
                                     static_cast<const char*>(parts->pixels) + y * parts->pitch,
                                     static_cast<std::size_t>(whole->w) * 4) != 0;
        EXPECT_EQ(differing, 0) << c.text;
    }
}

#endif
