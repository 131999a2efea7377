// The start-up check's look at files on the desktop: a file that is missing or that SDL cannot
// read is named with the reason, and every file the shipped layouts name passes; drawing art that
// is not art, or at a size no raster can have, draws nothing and leaves nothing behind.
#ifdef STORYGAME_HAVE_SDL

#include "engine/build_check.hpp"
#include "engine/draw_list.hpp"
#include "engine/layout.hpp"
#include "game/register.hpp"
#include "platform/headless/headless.hpp"
#include "platform/sdl/asset_check.hpp"
#include "platform/sdl/libraries.hpp"
#include "platform/sdl/offscreen.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A tenth of a second of silence as 16-bit mono WAV.
std::string silent_wav() {
    const std::uint32_t samples = 4410, data = samples * 2;
    std::string w = "RIFF";
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) w += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](std::uint16_t v) {
        for (int i = 0; i < 2; ++i) w += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    u32(36 + data);
    w += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(44100);
    u32(88200);
    u16(2);
    u16(16);
    w += "data";
    u32(data);
    w += std::string(data, '\0');
    return w;
}

const char* kSquare = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                      "<rect width=\"10\" height=\"10\" fill=\"#00ff00\"/></svg>";

} // namespace

TEST(AssetCheck, NamesWhatIsMissingOrUnreadableAndPassesTheRest) {
    testing_support::TempDir dir("storygame_assets");
    dir.write("art/square.svg", kSquare);
    dir.write("art/words.svg", "these are words, not a drawing");
    dir.write("art/words.png", "these are words, not a picture");
    dir.write("sound/quiet.wav", silent_wav());
    dir.write("sound/words.wav", "these are words, not a sound");
    sdl::AssetCheck check(sdl::AssetDirs::under(dir.path().string()));
    using engine::AssetKind;
    struct Case {
        AssetKind kind;
        const char* file;
        const char* says; // "" for a file that passes
    };
    for (const Case& c : {Case{AssetKind::Art, "square.svg", ""}, Case{AssetKind::Sound, "quiet.wav", ""},
                          Case{AssetKind::Art, "nowhere.svg", "no such file"},
                          Case{AssetKind::Art, "words.svg", "not a picture"},
                          Case{AssetKind::Art, "words.png", "not a picture"},
                          Case{AssetKind::Sound, "words.wav", "not a sound"},
                          Case{AssetKind::Sound, "square.svg", "no such file"}}) {
        SCOPED_TRACE(c.file);
        const std::string got = check.problem(c.kind, c.file);
        if (*c.says)
            EXPECT_NE(got.find(c.says), std::string::npos) << got;
        else
            EXPECT_EQ(got, "");
    }
}

TEST(AssetCheck, EveryFileTheShippedLayoutsNameIsThereAndReads) {
    game::register_types();
    const std::string root = STORYGAME_SOURCE_DIR "/assets";
    sdl::AssetCheck check(sdl::AssetDirs::under(root));
    int asked = 0;
    try {
        engine::check_build(engine::BuildTable::load(root + "/scenes/build.json"), root + "/scenes",
                            [&](engine::AssetKind kind, const std::string& file) {
                                ++asked;
                                return check.problem(kind, file);
                            });
    } catch (const engine::LayoutError& e) {
        ADD_FAILURE() << e.what();
    }
    EXPECT_GT(asked, 50);
}

TEST(AssetCheck, ArtThatIsNotArtOrTooLargeForAnyRasterDrawsNothingAndLeavesNothing) {
    testing_support::TempDir dir("storygame_badart");
    dir.write("art/square.svg", kSquare);
    dir.write("art/words.svg", "these are words, not a drawing");
    dir.write("art/words.png", "these are words, not a picture");
    sdl::Libraries libraries(0);
    std::vector<std::string> logs;
    sdl::Offscreen screen(160, 90, sdl::AssetDirs::under(dir.path().string()),
                          [&](std::string_view l) { logs.emplace_back(l); });
    headless::Platform platform;
    platform.size = {160, 90};
    engine::World world(platform);
    // Several drawings at once, so that they are rasterised on worker threads.
    std::string objects = R"({"name": "cam", "components": [{"type": "Camera", "half_height": 3}]})";
    for (int i = 0; i < 5; ++i)
        objects += R"(, {"name": "s)" + std::to_string(i) +
                   R"(", "components": [{"type": "Sprite", "image": "square.svg", "size": [1, 1]}]})";
    engine::load_layout_text(world, R"({"objects": [)" + objects + "]}", "stage");
    // Names set at run time, as scripts set them, meet the same rules as layouts.
    const char* images[] = {"words.svg", "words.png", "square.svg", "../art/square.svg", "square.svg"};
    for (int i = 0; i < 5; ++i)
        world.require("s" + std::to_string(i)).require<engine::Sprite>().image = images[i];
    // A scale far past any raster, set by code where no layout bound applies.
    world.require("s4").transform().set_local_scale(
        {1e-6f, 3e38f, 1}); // one pixel wide: a tall raster, not a huge one
    engine::DrawList list;
    engine::build_draw_list(world, list);
    screen.draw(list);
    screen.draw(list);
    int refused = 0, unreadable = 0;
    for (const std::string& l : logs) {
        refused += l.find("refusing image ../art/square.svg") != std::string::npos;
        unreadable += l.find("cannot read image") != std::string::npos;
    }
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(unreadable, 2) << "each unreadable file once";
}

#endif
