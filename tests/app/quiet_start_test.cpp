// A start runs no other program: not a message bus (which the D-Bus library under SDL launches
// when the session names none), not the system's URL opener unless --open-links asks. Stand-ins
// for those programs come first on the PATH and write down any run of theirs.
#ifdef STORYGAME_HAVE_SDL

#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
std::string text_of(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}
} // namespace

TEST(QuietStart, NeitherAWindowNorAHeadlessRunStartsAnotherProgram) {
    testing_support::TempDir dir("storygame_quiet");
    const std::string ran = dir.file("ran.txt");
    for (const char* helper : {"dbus-launch", "dbus-daemon", "xdg-open", "gio", "kde-open"}) {
        const std::string path =
            dir.write(std::string("bin/") + helper, "#!/bin/sh\necho \"$0 $*\" >>'" + ran + "'\nexit 1\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    // An X display named (and none there: SDL draws on its display of no screen) and no bus: as
    // a desktop without a session bus, where the D-Bus library would launch one.
    const std::string env = "env -u DBUS_SESSION_BUS_ADDRESS -u WAYLAND_DISPLAY DISPLAY=:4242 PATH='" +
                            dir.file("bin") + "':\"$PATH\" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy ";
    const std::string game = "'" + std::string(STORYGAME_BINARY) + "'";
    // A window, stopped as Ctrl-C stops it a second after its trace says the first scene has begun,
    // however long a loaded machine takes to get there (up to a minute).
    const std::string stop_after_start = dir.write("stop_after_start", R"(#!/bin/sh
out=$1; shift
(
  i=0
  while [ $i -lt 600 ] && kill -0 $$ 2>/dev/null && ! grep -q '"ev":"scene"' "$out"; do
    sleep 0.1; i=$((i + 1))
  done
  sleep 1
  kill -INT $$ 2>/dev/null
) &
exec "$@" --trace - >"$out"
)");
    std::filesystem::permissions(stop_after_start, std::filesystem::perms::owner_all);
    const std::string trace = dir.file("window.jsonl");
    const std::string window = env + "'" + stop_after_start + "' '" + trace + "' " + game + " --settings '" +
                               dir.file("settings") + "'";
    const std::string shot = env + game + " --shot 0 1 '" + dir.file("menu.png") + "'";
    for (const std::string& cmd : {window, shot}) {
        const std::string quiet = cmd + " >/dev/null 2>&1";
        std::system(quiet.c_str());
    }
    EXPECT_NE(text_of(trace).find("\"ev\":\"scene\""), std::string::npos) << "the window played";
    EXPECT_TRUE(std::filesystem::exists(dir.file("menu.png")));
    EXPECT_EQ(text_of(ran), "") << "programs started";
}

#endif
