// The settings file of the desktop: replaced as a whole, never half-written, and where the user's
// configuration folder says.
#ifdef STORYGAME_HAVE_SDL

#include "platform/sdl/settings_store.hpp"
#include "tests/platform/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(SettingsFile, WritesReplaceTheFileAsAWholeAndLeaveNothingBeside) {
    testing_support::TempDir dir("storygame_settings");
    sdl::FileStore store(dir.path() / "deep" / "folder" / "settings");
    EXPECT_FALSE(store.read());
    EXPECT_EQ(store.write("music off\n"), "");
    EXPECT_EQ(store.write("sounds off\n"), "");
    EXPECT_EQ(store.read(), "sounds off\n");
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path() / "deep" / "folder")) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1u) << "no temporary file left behind";
}

TEST(SettingsFile, AFailedWriteSaysWhyAndKeepsTheOldText) {
    testing_support::TempDir dir("storygame_settings");
    const std::string path = dir.write("settings", "music off\n");
    std::filesystem::create_directories(dir.path() / "settings.new" / "blocker"); // the temp cannot be made
    sdl::FileStore store(path);
    EXPECT_NE(store.write("music on\n"), "");
    EXPECT_EQ(store.read(), "music off\n");
}

TEST(SettingsFile, TheDefaultPlaceFollowsTheConfigurationFolder) {
    const char* old_xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string kept = old_xdg ? old_xdg : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/xdg-here", 1);
    EXPECT_EQ(sdl::default_settings_path(), "/tmp/xdg-here/shopping-day/settings");
    ::setenv("XDG_CONFIG_HOME", "", 1);
    const char* home = std::getenv("HOME");
    if (home) {
        EXPECT_EQ(sdl::default_settings_path(),
                  std::filesystem::path(home) / ".config/shopping-day/settings");
    }
    if (old_xdg)
        ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

#endif
