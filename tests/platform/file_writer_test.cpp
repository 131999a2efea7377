// The game's one file writer: two games saving at once, what a killed run leaves, and the error a
// failed write reports.
#ifdef STORYGAME_HAVE_SDL

#include "platform/sdl/file_writer.hpp"
#include "platform/sdl/settings_store.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace {
std::string text_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Saves `text` `times` times through the settings store, in a process of its own.
pid_t saver(const std::string& path, const std::string& text, int times) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    sdl::FileStore store(path);
    int failed = 0;
    for (int i = 0; i < times; ++i) failed += store.write(text).empty() ? 0 : 1;
    ::_exit(failed == 0 ? 0 : 1);
}

bool still_running(pid_t pid, int& status) {
    return ::waitpid(pid, &status, WNOHANG) == 0;
}
} // namespace

// Each save is one whole text, a few kilobytes long so that a cut or a mix would show; a reader
// beside the two games checks every read it makes while they save.
TEST(FileWriter, TwoGamesSavingAtOnceLeaveOneWholeFileAndAReaderNeverSeesAPart) {
    testing_support::TempDir dir("storygame_writer");
    const std::string path = dir.file("settings");
    const std::string a(3000, 'a'), b(2000, 'b');
    ASSERT_EQ(sdl::write_whole_file(path, a), "");
    const pid_t first = saver(path, a, 150), second = saver(path, b, 150);
    int status_a = 0, status_b = 0, reads = 0, bad = 0;
    bool a_runs = true, b_runs = true;
    std::string last_bad;
    while (a_runs || b_runs) {
        const std::string seen = text_of(path);
        ++reads;
        if (seen != a && seen != b) {
            ++bad;
            last_bad = seen.substr(0, 20) + "... (" + std::to_string(seen.size()) + " bytes)";
        }
        if (a_runs) a_runs = still_running(first, status_a);
        if (b_runs) b_runs = still_running(second, status_b);
    }
    EXPECT_TRUE(WIFEXITED(status_a) && WEXITSTATUS(status_a) == 0);
    EXPECT_TRUE(WIFEXITED(status_b) && WEXITSTATUS(status_b) == 0);
    EXPECT_EQ(bad, 0) << "of " << reads << " reads, for example " << last_bad;
    const std::string end = text_of(path);
    EXPECT_TRUE(end == a || end == b) << end.size() << " bytes";
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename(), "settings") << "left " << e.path();
}

// A run killed mid-write leaves its temporary file; the next start that writes in that folder
// clears away those more than a minute old, but not one a live run holds, nor a fresh one.
TEST(FileWriter, TheNextStartClearsAwayWhatAKilledRunLeft) {
    testing_support::TempDir dir("storygame_writer");
    const std::string path = dir.file("settings");
    std::string error;
    sdl::NewFile live = sdl::NewFile::begin(dir.file("trace.jsonl"), error);
    ASSERT_TRUE(live.open()) << error;
    const std::string killed = dir.write(".storygame-99999-0.part", "music o");
    const std::string fresh = dir.write(".storygame-99999-1.part", "music o");
    const std::string mine = dir.write("notes.part", "the user's own");
    const std::time_t long_ago = std::time(nullptr) - 120;
    const utimbuf times{long_ago, long_ago};
    for (const std::string& p : {killed, mine, live.temp_path()}) ASSERT_EQ(::utime(p.c_str(), &times), 0);

    sdl::FileStore store(path);
    EXPECT_FALSE(std::filesystem::exists(killed));
    EXPECT_TRUE(std::filesystem::exists(fresh));
    EXPECT_TRUE(std::filesystem::exists(mine));
    EXPECT_TRUE(std::filesystem::exists(live.temp_path())) << "held by a running game";
    EXPECT_EQ(live.commit(), "");
    EXPECT_TRUE(std::filesystem::exists(dir.file("trace.jsonl")));
}

// Whatever fails, the message is the system's reason for it, and the old file stays.
TEST(FileWriter, AFailedWriteReportsTheRealErrorAndKeepsTheOldFile) {
    testing_support::TempDir dir("storygame_writer");
    const std::string path = dir.write("settings", "music off\n");
    std::string error;
    sdl::NewFile f = sdl::NewFile::begin(path, error);
    ASSERT_TRUE(f.open()) << error;
    EXPECT_EQ(f.append("music on\n"), "");
    ASSERT_EQ(::unlink(f.temp_path().c_str()), 0); // taken away before the rename
    const std::string err = f.commit();
    EXPECT_NE(err.find(std::strerror(ENOENT)), std::string::npos) << err;
    EXPECT_EQ(text_of(path), "music off\n");

    // A name within the system's limit but no room for a suffix after it.
    const std::string longest = dir.file(std::string(251, 'n') + ".txt");
    EXPECT_EQ(sdl::write_whole_file(longest, "whole"), "");
    EXPECT_EQ(text_of(longest), "whole");
    const std::string too_long = dir.file(std::string(256, 'n'));
    const std::string refused = sdl::write_whole_file(too_long, "x");
    EXPECT_NE(refused.find(std::strerror(ENAMETOOLONG)), std::string::npos) << refused;
}

#endif
