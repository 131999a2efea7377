// The storygame program as tools and tests drive it: a bad command line or input file stops it
// with one line naming the problem and status 2; a headless run plays its script, writes its
// trace, dump and screenshot, and needs no display. The binary runs from a scratch folder with a
// small assets folder beside it, which it prefers to the source tree's.
#ifdef STORYGAME_HAVE_SDL

#include "tests/support/temp_dir.hpp"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

const char* kLayout = R"({"objects": [
  {"name": "cam", "position": [0, 0, -10], "components": [
    {"type": "Camera", "half_height": 3, "background": [0, 0, 0, 1]}]},
  {"name": "b", "position": [-2, 1, 0], "components": [
    {"type": "Sprite", "image": "red.svg", "size": [1, 1], "order": 2},
    {"type": "BoxCollider", "size": [1, 1]},
    {"type": "Button", "target": "b", "method": "play"},
    {"type": "ParticleSystem", "count": 0}]},
  {"name": "far", "position": [3, -2, 0]},
  {"name": "hidden", "active": false}
]})";

struct Outcome {
    int status;
    std::vector<std::string> err; // stderr, line by line
};

// Runs the program copied into `dir`/bin from `dir`, with no display and no audio device; `wrap` is
// a shell snippet in which "game" runs it, with stdout sent where it says.
Outcome run_in(const std::filesystem::path& dir, const std::vector<std::string>& args,
               const std::string& wrap = "game >/dev/null") {
    // The proof of the checked files goes to a cache of the test's own.
    std::string game =
        "env -u DISPLAY -u WAYLAND_DISPLAY XDG_CACHE_HOME='" + (dir / "cache").string() + "' ./bin/storygame";
    for (const std::string& a : args) game += " '" + a + "'";
    const std::string err_file = (dir / "stderr.txt").string();
    const std::string cmd =
        "cd '" + dir.string() + "' && game() { exec " + game + "; } && " + wrap + " 2>'" + err_file + "'";
    const int raw = std::system(cmd.c_str());
    Outcome r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, {}};
    std::ifstream in(err_file);
    for (std::string line; std::getline(in, line);) r.err.push_back(line);
    return r;
}

class Program : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<testing_support::TempDir>("storygame_cli");
        dir_->write("assets/scenes/build.json", R"({"scenes": ["one.json"]})");
        dir_->write("assets/scenes/one.json", kLayout);
        std::filesystem::copy(std::string(STORYGAME_ASSETS) + "/lang", dir_->path() / "assets" / "lang");
        dir_->write("assets/art/red.svg",
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                    "<rect width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>");
        std::filesystem::create_directories(dir_->path() / "bin");
        std::error_code ec;
        std::filesystem::create_hard_link(STORYGAME_BINARY, dir_->path() / "bin" / "storygame", ec);
        if (ec) std::filesystem::copy_file(STORYGAME_BINARY, dir_->path() / "bin" / "storygame");
    }
    static void TearDownTestSuite() { dir_.reset(); }

    static std::string file(const std::string& name) { return dir_->file(name); }
    static std::string write(const std::string& name, const std::string& text) {
        return dir_->write(name, text);
    }

    static Outcome run(const std::vector<std::string>& args, const std::string& wrap = "game >/dev/null") {
        return run_in(dir_->path(), args, wrap);
    }

    static std::vector<nlohmann::json> trace_lines(const std::string& path) {
        std::vector<nlohmann::json> out;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(nlohmann::json::parse(line));
        return out;
    }

    static inline std::unique_ptr<testing_support::TempDir> dir_;
};

// Every bad invocation stops with one short line and status 2, and leaves nothing in out/, where
// the cases that name output files point.
TEST_F(Program, BadInvocationsStopWithOneLineAndStatusTwoAndLeaveNoFile) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::string huge(10'000'000, 'z');
    write("ghost.txt", "0.1 tap b\n0.2 drag b ghost 0.1\n");
    write("huge.txt", "0.1 tap " + huge + "\n");
    write("hidden.txt", "0.1 tap hidden\n");
    write("many.txt", std::string(1'000'001, '\n'));
    { std::ofstream{file("big.txt")} << "0.1 back\n"; }
    std::filesystem::resize_file(file("big.txt"), (100u << 20) + 1);
    const std::vector<Case> cases = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--headless", "--lang", "sv"},
         "--lang sv: the game speaks en es fr de it pt-BR nl pl tr ru ar hi id zh-Hans ja ko en-XA"},
        {{"--headless", "--fast"}, "unknown option '--fast'"},
        {{"--" + std::string(100'000, 'z')}, "unknown option '--zzzz"},
        {{"--scene", "1"}, "--scene works only with --headless"},
        {{"--headless", "--seconds", "soon"},
         "--seconds needs a number of seconds from 0 to 86400 (a day), not 'soon'"},
        {{"--headless", "--seconds", "-1"}, "not '-1'"},
        {{"--headless", "--seconds", "1e18"}, "not '1e18'"},
        {{"--headless", "--seconds", "nan"}, "not 'nan'"},
        {{"--headless", "--seconds"}, "--seconds needs a value: --seconds S"},
        {{"--headless", "--trace", "--seconds", "1"}, "--trace needs a value: --trace FILE"},
        {{"--headless", "--seconds", ""}, "--seconds needs a value, not an empty one"},
        {{"--headless", "--headless"}, "--headless is given twice"},
        {{"--headless", "--scene", "x"}, "--scene needs a whole number"},
        {{"--headless", "--scene", "3"}, "--scene 3: the build table has indices 0 to 0"},
        {{"--headless", "--size", "big"}, "--size needs WIDTHxHEIGHT"},
        {{"--headless", "--size", "15x720"}, "--size width needs a whole number from 16 to 8192, not '15'"},
        {{"--headless", "--size", "1280x8193"}, "--size height needs a whole number from 16 to 8192"},
        {{"--headless", "--shot", "out.jpg"}, "must end in .png, not 'out.jpg'"},
        {{"--headless", "--seconds", "1", "--seconds", "2"}, "--seconds is given twice"},
        {{"--shot", "0", "1"}, "--shot needs INDEX SECONDS FILE.png"},
        {{"--autoplay", "--seconds", "1"}, "--seconds does not go with --autoplay"},
        {{"--headless", "--shots", "out"}, "--shots works only with --autoplay"},
        {{"--headless", "--input", "no-such-file.txt"}, "--input: 'no-such-file.txt': no such file"},
        {{"--headless", "--input", "bin"}, "--input: 'bin' is not a file"},
        // An input is bounded (a million lines, 100 MB): 20 million lines once took 3.5 GB.
        {{"--headless", "--seconds", "1", "--input", "many.txt"},
         "many.txt:1000001: more lines than an input may have"},
        {{"--headless", "--seconds", "1", "--input", "big.txt"},
         "'big.txt' is larger than an input may be (100 MB"},
        {{"--headless", "--dump", "no-such-dir/dump.json"}, "--dump: no folder 'no-such-dir'"},
        {{"--headless", "--record", "no-such-dir/r.txt"}, "--record: no folder 'no-such-dir'"},
        {{"--autoplay", "--headless", "--record", "r.txt"}, "--record does not go with --autoplay"},
        {{"--headless", "--settings", "out"}, "--settings: 'out' is a folder"},
        {{"--headless", "--settings", "ghost.txt/s"}, "--settings: 'ghost.txt' is not a folder"},
        {{"--headless", "--trace", "out"}, "--trace: 'out' is a folder"},
        // Renamed over, a pipe would become a plain file; read, it would wait for ever.
        {{"--headless", "--seconds", "0.1", "--trace", "pipe"}, "--trace: 'pipe' is not a plain file"},
        {{"--headless", "--seconds", "0.1", "--settings", "pipe"}, "--settings: 'pipe' is not a plain file"},
        {{"--autoplay", "--headless", "--shots", "ghost.txt"}, "--shots: cannot make the folder 'ghost.txt'"},
        // A folder no one may write in, root included: refused before the first frame (status 2),
        // not at the first picture.
        {{"--autoplay", "--headless", "--shots", "/proc"}, "--shots: cannot write in '/proc'"},
        // Output places are checked before the first frame: the script's error would come later.
        {{"--headless", "--seconds", "1", "--input", "hidden.txt", "--shot", "no-such-dir/s.png"},
         "--shot: no folder 'no-such-dir'"},
        // Names are checked against the layouts before the first frame.
        {{"--headless", "--seconds", "1", "--input", "ghost.txt", "--trace", "out/t.jsonl", "--dump",
          "out/d.json"},
         "ghost.txt:2: no scene has an object named 'ghost'"},
        {{"--headless", "--seconds", "1", "--input", "huge.txt"},
         "huge.txt:1: no scene has an object named 'zzz"},
        // A name of the layouts that is not on the stage when its line plays stops the run there,
        // and the files begun go too.
        {{"--headless", "--seconds", "1", "--input", "hidden.txt", "--trace", "out/t.jsonl", "--dump",
          "out/d.json", "--shot", "out/s.png", "--record", "out/r.txt"},
         "hidden.txt:1: no object named 'hidden' on the stage at 0.1 s"},
    };
    std::filesystem::create_directories(file("out"));
    std::filesystem::remove(file("pipe"));
    ASSERT_EQ(::mkfifo(file("pipe").c_str(), 0600), 0);
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        std::string shown;
        for (const auto& a : c.args) shown += a.substr(0, 40) + " ";
        EXPECT_EQ(r.status, 2) << shown;
        ASSERT_EQ(r.err.size(), 1u) << shown;
        EXPECT_NE(r.err[0].find(c.says), std::string::npos) << shown << "-> " << r.err[0];
        EXPECT_LE(r.err[0].size(), 200u) << shown;
        EXPECT_TRUE(std::filesystem::is_empty(file("out"))) << shown << "left a file behind";
    }
    EXPECT_TRUE(std::filesystem::is_fifo(file("pipe"))) << "the pipe is still a pipe";
}

TEST_F(Program, BadInputLinesAreNamedByFileAndLine) {
    struct Case {
        std::string line, says;
    };
    const std::vector<Case> cases = {
        {"soon tap b", "the line must start with a time from 0 to 86400 seconds, not 'soon'"},
        {"1e9 tap b", "the line must start with a time from 0 to 86400 seconds, not '1e9'"},
        {"inf back", "the line must start with a time from 0 to 86400 seconds, not 'inf'"},
        {"1.0", "an event is missing"},
        {"1.0 hop b", "unknown event 'hop'"},
        {"1.0 tap", "expected TIME tap OBJECT"},
        {"1.0 tap b c", "expected TIME tap OBJECT"},
        {"1.0 drag b far soon", "the drag time must be seconds from 0 to 60, not 'soon'"},
        {"0.5 drag b far 1e9", "the drag time must be seconds from 0 to 60, not '1e9'"},
        {"1.0 drag b far -1", "the drag time must be seconds from 0 to 60, not '-1'"},
        {"1.0 press 1e300 0", "expected a world point within 1000 of the origin, not '1e300 0'"},
        {"1.0 move 0 -1000.5", "expected a world point within 1000 of the origin, not '0 -1000.5'"},
        {"1.0 press 1", "expected TIME press X Y"},
        {"1.0 move 1 up", "expected a world point"},
        {"1.0 tap nobody", "no scene has an object named 'nobody'"},
        {"1.0 release now", "expected TIME release"},
        {"1.0 suspend 5", "expected TIME suspend"},
        {"1.0 tap b finger 0", "a finger is a whole number from 1 to 20, not '0'"},
        {"1.0 press 1 1 finger 2.5", "a finger is a whole number from 1 to 20, not '2.5'"},
        {"1.0 release finger", "expected TIME release [finger N]"},
        {"1.0 back finger 2", "expected TIME back"},
        {"1.0 key escape", "unknown key 'escape' (tab, shift-tab,"},
        {"1.0 key a", "unknown key 'a'"},
        {"1.0 pad x", "unknown button 'x' (up, down, left, right, a or b)"},
        {"1.0 pad-down tab", "unknown button 'tab'"},
        {"1.0 key", "expected TIME key NAME"},
        {"0.1 back", "time 0.1 comes before the line above it"},
    };
    for (const Case& c : cases) {
        // Line 3, after a comment and a good line.
        const std::string script = write("bad.txt", "# a script\n0.5 tap b   # fine\n" + c.line + "\n");
        const Outcome r = run({"--headless", "--seconds", "1", "--input", script});
        EXPECT_EQ(r.status, 2) << c.line;
        ASSERT_EQ(r.err.size(), 1u) << c.line;
        EXPECT_NE(r.err[0].find("bad.txt:3: " + c.says), std::string::npos) << c.line << " -> " << r.err[0];
    }
}

TEST_F(Program, AnInputWithNoEventsPlaysToTheEnd) {
    for (const std::string text : {"", "# nothing yet\n\n"}) {
        const Outcome r = run({"--headless", "--seconds", "0.5", "--input", write("quiet.txt", text)});
        EXPECT_EQ(r.status, 0) << (r.err.empty() ? text : r.err[0]);
    }
}

// Read with no --seconds, an input plays to its end and a second more, then the run stops and
// writes what was asked for.
TEST_F(Program, AnInputWithNoSecondsStopsASecondAfterItsLastEvent) {
    const std::string script = write("short.txt", "0.5 tap b\n");
    const Outcome r =
        run({"--headless", "--input", script, "--dump", file("short.json")},
            // stopped after a minute if it does not stop by itself
            "{ game >/dev/null & pid=$!; for i in $(seq 600); do kill -0 $pid 2>/dev/null || break; "
            "sleep 0.1; done; kill $pid 2>/dev/null; wait $pid; }");
    ASSERT_EQ(r.status, 0) << (r.err.empty() ? "" : r.err.back());
    EXPECT_TRUE(r.err.empty()) << r.err[0];
    std::ifstream in(file("short.json"));
    const int frames = nlohmann::json::parse(in)["frame"];
    EXPECT_GE(frames, 90); // the tap's press and release, then 60 frames
    EXPECT_LE(frames, 93);
}

TEST_F(Program, HelpListsEveryFlagAndInputLine) {
    for (const char* flag : {"--help", "-h"}) {
        const std::string out = file("help.txt");
        const Outcome r = run({flag}, "game >'" + out + "'");
        EXPECT_EQ(r.status, 0) << flag;
        EXPECT_TRUE(r.err.empty()) << flag;
        std::ifstream in(out);
        const std::string help{std::istreambuf_iterator<char>(in), {}};
        for (const char* expected :
             {"--headless",      "--scene INDEX",   "--seconds S", "--input FILE", "--trace FILE",
              "--dump FILE",     "--shot FILE.png", "--size WxH",  "--autoplay",   "--shots DIR",
              "--settings FILE", "--record FILE",   "--help",      " suspend",     " resume",
              " tap ",           " drag ",          " press ",     " move ",       " release ",
              " back ",          " cancel ",        "finger 2",    " key ",        " pad "})
            EXPECT_NE(help.find(expected), std::string::npos) << flag << " lacks " << expected;
    }
}

// With no end given, a headless run says so and how to stop it; Ctrl-C ends it between frames
// and what was asked for is still written.
TEST_F(Program, ARunWithNoEndSaysHowToStopItAndStopsWell) {
    const Outcome r =
        run({"--headless", "--dump", file("until.json")},
            "{ game >/dev/null & pid=$!; for i in $(seq 600); do grep -q Ctrl-C '" + file("stderr.txt") +
                "' 2>/dev/null && break; sleep 0.05; done; kill -INT $pid; wait $pid; }");
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.err.size(), 1u);
    EXPECT_NE(r.err[0].find("runs until the game quits; Ctrl-C stops it"), std::string::npos) << r.err[0];
    std::ifstream in(file("until.json"));
    EXPECT_EQ(nlohmann::json::parse(in)["scene"], 0);
}

TEST_F(Program, AHeadlessRunPlaysItsScriptAndWritesTraceAndDump) {
    // A tap fires the button; a press dragged off it and released elsewhere does not.
    const std::string script =
        write("play.txt", "0.5 tap b\n1.0 drag b far 0.25\n1.5 press -2 1\n1.6 move 3 -2\n"
                          "1.7 release\n");
    const Outcome r = run({"--headless", "--seconds", "2", "--input", script, "--trace", file("trace.jsonl"),
                           "--dump", file("dump.json")});
    ASSERT_EQ(r.status, 0) << (r.err.empty() ? "" : r.err.back());
    int calls = 0;
    double call_time = -1, last_time = 0;
    for (const auto& line : trace_lines(file("trace.jsonl"))) {
        last_time = line.value("t", 0.0);
        if (line["ev"] == "call" && line["object"] == "b" && line["method"] == "play") {
            ++calls;
            call_time = line["t"];
        }
    }
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(call_time, 0.5 + 1.0 / 60, 1.0 / 60 + 1e-6); // released the frame after the press
    EXPECT_LE(last_time, 2.0);
    std::ifstream in(file("dump.json"));
    const nlohmann::json dump = nlohmann::json::parse(in);
    EXPECT_EQ(dump["frame"], 120);
    EXPECT_EQ(dump["scene"], 0);
}

// A name as long as the file system takes (255 bytes) is written: the temporary file beside it
// has a short name of its own, not this one with a suffix.
TEST_F(Program, OutputNamesUpToTheLongestAFolderTakesAreWritten) {
    const std::string dump = file(std::string(250, 'd') + ".json"),
                      shot = file(std::string(251, 's') + ".png");
    const Outcome r = run({"--headless", "--seconds", "0.1", "--dump", dump, "--shot", shot});
    ASSERT_EQ(r.status, 0) << (r.err.empty() ? "" : r.err.back());
    EXPECT_TRUE(std::filesystem::is_regular_file(dump));
    EXPECT_TRUE(std::filesystem::is_regular_file(shot));
}

// A second put away stands still: the run's two seconds hold one of game time, and the tap
// scripted for 1.7 s lands at 0.7 s of it.
TEST_F(Program, ScriptedSuspendAndResumeHoldTheGameInBetween) {
    const std::string script = write("away.txt", "0.5 suspend\n1.0 tap b\n1.5 resume\n1.7 tap b\n");
    const Outcome r = run({"--headless", "--seconds", "2", "--input", script, "--trace", file("trace.jsonl"),
                           "--dump", file("dump.json")});
    ASSERT_EQ(r.status, 0) << (r.err.empty() ? "" : r.err.back());
    std::vector<std::pair<std::string, double>> seen;
    for (const auto& line : trace_lines(file("trace.jsonl")))
        if (line["ev"] != "scene" && line["ev"] != "tween") seen.emplace_back(line["ev"], line["t"]);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, "suspend");
    EXPECT_NEAR(seen[0].second, 0.5, 1e-6);
    EXPECT_EQ(seen[1].first, "resume");
    EXPECT_NEAR(seen[1].second, 0.5, 1e-6);
    EXPECT_EQ(seen[2].first, "call"); // the tap while away did nothing
    EXPECT_NEAR(seen[2].second, 0.7 + 1.0 / 60, 1.0 / 60 + 1e-6);
    std::ifstream in(file("dump.json"));
    EXPECT_NEAR(nlohmann::json::parse(in)["time"].get<double>(), 1.0, 1e-6);
}

TEST_F(Program, AScreenshotNeedsNoDisplayAndHasTheAskedSize) {
    struct Case {
        std::vector<std::string> args;
        int w, h;
    };
    const std::vector<Case> cases = {
        {{"--shot", "0", "0.5", file("short.png")}, 1280, 720},
        {{"--headless", "--seconds", "0.1", "--shot", file("long.png"), "--size", "320x180"}, 320, 180},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        ASSERT_EQ(r.status, 0) << (r.err.empty() ? "" : r.err.back());
        SDL_Surface* s = IMG_Load(c.args[c.args[0] == "--shot" ? 3 : 4].c_str());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, c.w);
        EXPECT_EQ(s->h, c.h);
        // The red button sits at (-2, 1); the rest is the black background.
        const float unit = static_cast<float>(c.h) / 6;
        const auto rgb = [&](float wx, float wy) {
            const int x = static_cast<int>(c.w / 2 + wx * unit), y = static_cast<int>(c.h / 2 - wy * unit);
            Uint8 r8, g8, b8;
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            const Uint32 px = static_cast<const Uint32*>(rgba->pixels)[y * rgba->pitch / 4 + x];
            SDL_GetRGB(px, rgba->format, &r8, &g8, &b8);
            SDL_FreeSurface(rgba);
            return (r8 << 16) | (g8 << 8) | b8;
        };
        EXPECT_EQ(rgb(-2, 1), 0xff0000);
        EXPECT_EQ(rgb(2, -1), 0x000000);
        SDL_FreeSurface(s);
    }
}

// A child who finds nothing to do is stuck: the run says where and ends with status 1.
TEST_F(Program, AStuckAutoplaySaysWhereAndEndsWithStatusOne) {
    const std::string out = file("stuck.txt");
    const Outcome r = run({"--autoplay", "--headless"}, "game >'" + out + "'");
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.err.size(), 1u);
    EXPECT_NE(r.err[0].find("the autoplay got stuck in build index 0"), std::string::npos) << r.err[0];
    std::ifstream in(out);
    const std::string printed{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(printed, "scene 0: one.json\n") << "no 'home again'";
}

TEST_F(Program, CheckPassesTheseAssetsAndTakesNoOtherOption) {
    EXPECT_EQ(run({"--check"}).status, 0);
    const Outcome r = run({"--check", "--headless"});
    EXPECT_EQ(r.status, 2);
    ASSERT_EQ(r.err.size(), 1u);
    EXPECT_NE(r.err[0].find("--check goes alone"), std::string::npos) << r.err[0];
}

// A second scene that is broken, with its own assets beside its own copy of the program.
TEST(ProgramStart, ABrokenLaterSceneStopsTheStartAndCheckNamesEveryProblem) {
    testing_support::TempDir dir("storygame_broken");
    dir.write("assets/scenes/build.json", R"({"scenes": ["one.json", "two.json", "three.json"]})");
    dir.write("assets/scenes/one.json", kLayout);
    dir.write("assets/scenes/two.json", R"({"objects": [{"name": "a", "position": "x"},
        {"name": "b", "components": [{"type": "Sprite", "image": "../../../../etc/passwd"}]}]})");
    dir.write("assets/scenes/three.json",
              R"({"objects": [{"name": "c", "components": [{"type": "Sprite", "image": "gone.svg"}]}]})");
    dir.write("assets/art/red.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>");
    std::filesystem::create_directories(dir.path() / "bin");
    std::filesystem::copy_file(STORYGAME_BINARY, dir.path() / "bin" / "storygame");
    const std::string two = "assets/scenes/two.json: ";
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--check"}, {"--headless", "--seconds", "1", "--trace", "trace.jsonl"}}) {
        SCOPED_TRACE(args.back());
        const Outcome r = run_in(dir.path(), args);
        EXPECT_EQ(r.status, 2);
        ASSERT_EQ(r.err.size(), 3u);
        EXPECT_NE(r.err[0].find(two + "/objects/0/position: expected [x, y, z] numbers"), std::string::npos)
            << r.err[0];
        EXPECT_NE(r.err[1].find(two +
                                "/objects/1/components/0/image: '../../../../etc/passwd': the path leads "
                                "out of its folder"),
                  std::string::npos)
            << r.err[1];
        EXPECT_NE(r.err[2].find(
                      "assets/scenes/three.json: /objects/0/components/0/image: 'gone.svg': no such file"),
                  std::string::npos)
            << r.err[2];
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("trace.jsonl"))) << "nothing ran";
}

// A start proves the files it checked; one changed after (same size, other bytes) is refused at
// the next start as it was at the first, by the check and by a run alike.
TEST(ProgramStart, AFileChangedAfterItWasProvenIsRefused) {
    testing_support::TempDir dir("storygame_proven");
    dir.write("assets/scenes/build.json", R"({"scenes": ["one.json"]})");
    dir.write("assets/scenes/one.json", kLayout);
    std::filesystem::copy(std::string(STORYGAME_ASSETS) + "/lang", dir.path() / "assets" / "lang");
    const std::string red = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                            "<rect width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>";
    dir.write("assets/art/red.svg", red);
    std::filesystem::create_directories(dir.path() / "bin");
    std::filesystem::copy_file(STORYGAME_BINARY, dir.path() / "bin" / "storygame");
    ASSERT_EQ(run_in(dir.path(), {"--check"}).status, 0);
    ASSERT_FALSE(std::filesystem::is_empty(dir.path() / "cache" / "shopping-day"));
    ASSERT_EQ(run_in(dir.path(), {"--check"}).status, 0);
    dir.write("assets/art/red.svg", std::string(red.size(), ' '));
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--check"}, {"--headless", "--seconds", "0"}}) {
        SCOPED_TRACE(args.front());
        const Outcome r = run_in(dir.path(), args);
        EXPECT_EQ(r.status, 2);
        ASSERT_EQ(r.err.size(), 1u);
        EXPECT_NE(r.err[0].find("'red.svg': not a picture"), std::string::npos) << r.err[0];
    }
}

// The program takes the first assets folder that holds a build table: beside its folder, in it, or
// the source tree's. A folder of that name without one is passed over.
TEST(ProgramStart, AnAssetsFolderWithoutItsBuildTableIsPassedOver) {
    std::ifstream table(std::string(STORYGAME_SOURCE_DIR) + "/assets/scenes/build.json");
    const std::size_t shipped = nlohmann::json::parse(table)["scenes"].size();
    struct Case {
        const char* what;
        bool table_in_bin;
        std::size_t layouts;
    };
    const Case cases[] = {
        {"the one in the program's folder", true, 1},
        {"the source tree's", false, shipped},
    };
    for (const Case& c : cases) {
        testing_support::TempDir dir("storygame_assets");
        dir.write("assets/art/red.svg",
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>");
        dir.write("assets/scenes/one.json", kLayout); // layouts, but no table
        if (c.table_in_bin) {
            dir.write("bin/assets/scenes/build.json", R"({"scenes": ["one.json"]})");
            dir.write("bin/assets/scenes/one.json", kLayout);
            std::filesystem::copy(std::string(STORYGAME_ASSETS) + "/lang",
                                  dir.path() / "bin" / "assets" / "lang");
            dir.write("bin/assets/art/red.svg",
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>");
        }
        std::filesystem::create_directories(dir.path() / "bin");
        std::filesystem::copy_file(STORYGAME_BINARY, dir.path() / "bin" / "storygame");
        const std::string out = dir.file("check.txt");
        const Outcome r = run_in(dir.path(), {"--check"}, "game >'" + out + "'");
        EXPECT_EQ(r.status, 0) << c.what << ": " << (r.err.empty() ? "" : r.err[0]);
        std::ifstream in(out);
        const std::string said{std::istreambuf_iterator<char>(in), {}};
        EXPECT_NE(said.find("all " + std::to_string(c.layouts) + " layouts"), std::string::npos)
            << c.what << ": " << said;
    }
}

} // namespace

#endif
