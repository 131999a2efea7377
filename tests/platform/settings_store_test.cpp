// The settings file of the desktop: replaced as a whole, never half-written, and where the user's
// configuration folder says.
#ifdef STORYGAME_HAVE_SDL

#include "platform/sdl/settings_store.hpp"
#include "tests/support/env.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include <sys/stat.h>

namespace {
// The game with the shipped assets and no display; returns the exit status, stdout and stderr.
int run_game(const std::string& args, const testing_support::TempDir& dir) {
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY '" + std::string(STORYGAME_BINARY) + "' " +
                            args + " >'" + dir.file("out") + "' 2>'" + dir.file("err") + "'";
    return std::system(cmd.c_str());
}
std::string text_of(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}
} // namespace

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

// The file in the user's configuration folder is checked as --settings is: through its links,
// only a plain file is replaced. A link to a pipe (or, for a player running as root, to a device
// such as /dev/null) stays what it was, and the write says why it failed.
TEST(SettingsFile, AWriteReplacesOnlyAPlainFileAtTheEndOfTheLinks) {
    testing_support::TempDir dir("storygame_settings");
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directories(dir.path() / "folder");
    std::filesystem::create_symlink(fifo, dir.path() / "to_pipe");
    std::filesystem::create_symlink("to_pipe", dir.path() / "to_link_to_pipe");
    std::filesystem::create_symlink("loop_b", dir.path() / "loop_a");
    std::filesystem::create_symlink("loop_a", dir.path() / "loop_b");
    const std::string file = dir.write("file", "music off\n");
    struct Case {
        std::string path, says;
    };
    const std::vector<Case> cases = {
        {fifo, "is not a plain file"},
        {dir.file("to_pipe"), "is not a plain file"},
        {dir.file("to_link_to_pipe"), "is not a plain file"},
        {dir.file("folder"), "is a folder"},
        {dir.file("loop_a"), "too many links"},
        {file + "/settings", "is not a folder"},
    };
    for (const Case& c : cases) {
        const std::string err = sdl::FileStore(c.path).write("music on\n");
        EXPECT_NE(err.find(c.says), std::string::npos) << c.path << " -> " << err;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "to_pipe"));
    EXPECT_EQ(text_of(file), "music off\n");
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().rfind(".storygame-", 0), std::string::npos)
            << "left " << e.path();
}

// The link stays a link and the file it names takes the new text, the temporary file beside it.
TEST(SettingsFile, AWriteGoesThroughALinkToTheFileItNames) {
    testing_support::TempDir dir("storygame_settings");
    std::filesystem::create_directories(dir.path() / "kept" / "here");
    const std::string old_target = dir.write("kept/here/old", "music off\n");
    struct Case {
        std::string link, to, target; // `to` as written in the link; empty: the file itself
    };
    const std::vector<Case> cases = {
        {"absolute", old_target, old_target},
        {"relative", "kept/here/old", old_target},
        {"chained", "absolute", old_target},
        {"dangling", "kept/here/new", dir.file("kept/here/new")},
    };
    for (const Case& c : cases) {
        const std::filesystem::path link = dir.path() / c.link;
        std::filesystem::create_symlink(c.to, link);
        const std::string text = "sounds off # " + c.link + "\n";
        EXPECT_EQ(sdl::FileStore(link).write(text), "") << c.link;
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << c.link;
        EXPECT_EQ(text_of(c.target), text) << c.link;
        EXPECT_EQ(sdl::FileStore(link).read(), text) << c.link;
    }
}

// What sits at the path is outside input: a pipe must not hang the start, nor a huge file be read
// whole. A file past the bound comes back cut just past it, which the game refuses.
TEST(SettingsFile, ReadingIsBoundedAndTakesOnlyAPlainFile) {
    testing_support::TempDir dir("storygame_settings");
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directories(dir.path() / "folder");
    const std::string sparse = dir.file("sparse");
    { std::ofstream{sparse}; }
    std::filesystem::resize_file(sparse, std::uintmax_t{8} << 30); // 8 GB of holes
    for (const std::string& p : {fifo, dir.file("folder"), dir.file("missing")})
        EXPECT_FALSE(sdl::FileStore(p).read()) << p;
    const auto cut = sdl::FileStore(sparse).read();
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), engine::kSettingsBytes + 1);
}

TEST(SettingsFile, TheDefaultPlaceFollowsTheConfigurationFolder) {
    {
        testing_support::Env xdg{"XDG_CONFIG_HOME", "/tmp/xdg-here"};
        EXPECT_EQ(sdl::default_settings_path(), "/tmp/xdg-here/shopping-day/settings");
    }
    testing_support::Env xdg{"XDG_CONFIG_HOME", ""};
    if (const char* home = std::getenv("HOME")) {
        EXPECT_EQ(sdl::default_settings_path(),
                  std::filesystem::path(home) / ".config/shopping-day/settings");
    }
}

TEST(SettingsFile, TheGameTakesItsChoicesFromTheFileAndABrokenOneMeansTheDefaults) {
    testing_support::TempDir dir("storygame_settings");
    // The child's run takes another time when it taps the pieces home than when it drags them.
    ASSERT_EQ(run_game("--autoplay --headless", dir), 0);
    const std::string dragged = text_of(dir.file("out"));
    const std::string tapping = dir.write("tapping", "tap_to_place on\n");
    ASSERT_EQ(run_game("--autoplay --headless --settings " + tapping, dir), 0) << text_of(dir.file("err"));
    const std::string tapped = text_of(dir.file("out"));
    EXPECT_NE(tapped.find("home again"), std::string::npos);
    EXPECT_NE(tapped.substr(tapped.find("home again")), dragged.substr(dragged.find("home again")));

    const std::string broken = dir.write("broken", "music loud\n\x7f\n");
    EXPECT_EQ(run_game("--headless --seconds 1 --settings " + broken, dir), 0);
    const std::string err = text_of(dir.file("err"));
    EXPECT_NE(err.find("cannot be read: the defaults"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(text_of(broken), "music loud\n\x7f\n") << "left as it was until a choice is made";

    // Every line a choice the game knows, but far more of them than it ever writes.
    std::string lines;
    while (lines.size() <= engine::kSettingsBytes) lines += "tap_to_place on\n";
    const std::string huge = dir.write("huge", lines);
    ASSERT_EQ(run_game("--autoplay --headless --settings " + huge, dir), 0);
    const std::string huge_err = text_of(dir.file("err"));
    EXPECT_NE(huge_err.find("cannot be read: the defaults"), std::string::npos) << huge_err;
    EXPECT_EQ(std::count(huge_err.begin(), huge_err.end(), '\n'), 1) << huge_err;
    EXPECT_EQ(text_of(dir.file("out")), dragged) << "the defaults: the pieces dragged home";
}

#endif
