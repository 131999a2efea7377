// storygame --autoplay --headless --shots: one picture of every scene of the build table, in the
// order the child reaches them, each named after its layout.
#ifdef STORYGAME_HAVE_SDL

#include "engine/build_table.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

// Runs the built program as a child process, then compares the file names it left in a scratch
// folder with names worked out from the build table.
TEST(AutoplayShots, EverySceneOfTheTableHasItsPictureNamedAfterItsLayout) {
    testing_support::TempDir dir("storygame_shots");
    const std::string shots = dir.file("shots");
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy '" STORYGAME_BINARY
                            "' --autoplay --headless --size 320x180 --shots '" +
                            shots + "' >/dev/null 2>&1";
    // A failed run stops the test here, since the folder listed below might not exist.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::set<std::string> expected, made;
    const auto table = engine::BuildTable::load(STORYGAME_ASSETS "/scenes/build.json");
    for (int i = 0; i < table.size(); ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%02d-", i);
        // Index 0 with layout one.json gives 00-one.png.
        expected.insert(number + std::filesystem::path(table.layout(i)).stem().string() + ".png");
    }
    for (const auto& entry : std::filesystem::directory_iterator(shots)) {
        made.insert(entry.path().filename().string());
        // The floor catches an empty or cut-off file; what the picture shows is not checked.
        EXPECT_GT(entry.file_size(), 100u) << entry.path();
    }
    // Equal sets mean no picture is missing and no stray file was left; listing order does not
    // matter.
    EXPECT_EQ(made, expected);
}

#endif
