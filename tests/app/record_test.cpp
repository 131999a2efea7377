// storygame --record: a scripted play of scene 1 (taps, drags, a free press, Back, keys, a pad,
// suspend and resume) recorded, then the recording played back, gives the same trace line by line.
#ifdef STORYGAME_HAVE_SDL

#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {
std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

int run(const std::string& args) {
    const std::string cmd = "timeout 120 env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy '" +
                            std::string(STORYGAME_BINARY) + "' " + args + " >/dev/null 2>&1";
    return std::system(cmd.c_str());
}
} // namespace

TEST(Record, ARecordedPlayReplaysToTheSameTrace) {
    testing_support::TempDir dir("storygame_record");
    const std::string script = dir.write("play.txt", "2.8 tap t1\n"
                                                     "5.0 drag m1 m1a 0.5\n"
                                                     "6.5 drag m2 m2a 0.4\n"
                                                     "7.0 suspend\n"
                                                     "8.0 resume\n"
                                                     "9.0 back\n"
                                                     "9.5 press 1 1\n"
                                                     "9.6 move 2 1.2\n"
                                                     "9.7 release\n"
                                                     "10.0 key tab\n"
                                                     "10.2 key-down enter\n"
                                                     "10.5 key-up enter\n"
                                                     "10.7 pad right\n"
                                                     "11.0 pad b\n");
    // Not 16:9, where the view-space layers sit elsewhere: played back at the size the recording
    // names, it must play the same.
    const std::string common = "--headless --scene 1 --seconds 14 ";
    ASSERT_EQ(run(common + "--size 1024x768 --input " + script + " --trace " + dir.file("first.jsonl") +
                  " --record " + dir.file("rec.txt")),
              0);
    // The first line's command, as it stands, plays the recording again and ends.
    const std::string header = lines_of(dir.file("rec.txt")).at(0);
    const std::size_t command_at = header.find("storygame --headless");
    ASSERT_NE(command_at, std::string::npos) << header;
    std::string command = header.substr(command_at + 10);
    command.replace(command.find("FILE"), 4, dir.file("rec.txt"));
    EXPECT_NE(command.find("--size 1024x768 --scene 1 --seed 12345 --input"), std::string::npos) << command;
    EXPECT_NE(command.find("--seconds 14.0"), std::string::npos) << command;
    ASSERT_EQ(run("--trace " + dir.file("again.jsonl") + " " + command), 0) << command;

    const auto first = lines_of(dir.file("first.jsonl")), again = lines_of(dir.file("again.jsonl"));
    ASSERT_GT(first.size(), 10u);
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], again[i]) << "line " << i + 1;

    const auto rec = lines_of(dir.file("rec.txt"));
    const auto has = [&](const std::string& text) {
        for (const auto& l : rec)
            if (l.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("press 3.7")) << "by world point";
    EXPECT_TRUE(has("# t1")) << "the object under the press";
    EXPECT_TRUE(has("# m1"));
    for (const char* verb :
         {" move ", " release", " back-down", " back-up", " suspend", " resume", " key-down tab",
          " key-up tab", " key-down enter", " key-up enter", " pad-down right", " pad-up right"})
        EXPECT_TRUE(has(verb)) << verb;
}

// The menu acts on Back when it is let go (it opens the quit dialog): a Back held for a second
// must play back as held, not as pressed and released at once.
TEST(Record, AHeldBackReplaysWhenItWasLetGo) {
    testing_support::TempDir dir("storygame_record_back");
    const std::string script = dir.write("hold.txt", "1.0 back-down\n2.0 back-up\n");
    const std::string common = "--headless --scene 0 --seconds 3 --size 1280x720 ";
    ASSERT_EQ(run(common + "--input " + script + " --trace " + dir.file("first.jsonl") + " --record " +
                  dir.file("rec.txt")),
              0);
    ASSERT_EQ(run(common + "--input " + dir.file("rec.txt") + " --trace " + dir.file("again.jsonl")), 0);
    const auto first = lines_of(dir.file("first.jsonl")), again = lines_of(dir.file("again.jsonl"));
    ASSERT_EQ(run(common + "--trace " + dir.file("untouched.jsonl")), 0);
    ASSERT_NE(first, lines_of(dir.file("untouched.jsonl"))) << "the Back did nothing to show";
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], again[i]) << "line " << i + 1;
}

// Several fingers at once: a thumb resting at the corner all the way, a palm landing in one frame,
// a drag while the thumb drifts, and a touch cancelled mid-drag. The recording names the fingers,
// writes the palm in one frame and plays back to the same trace.
TEST(Record, SeveralFingersReplayToTheSameTrace) {
    testing_support::TempDir dir("storygame_record_fingers");
    const std::string script = dir.write("hands.txt", "0.5 press -5 -2.6 finger 2\n"
                                                      "2.8 tap t1\n"
                                                      "5.0 press 0.5 -2.2 finger 3\n"
                                                      "5.0 press 1.0 -2.2 finger 4\n"
                                                      "5.0 press 1.5 -2.2 finger 5\n"
                                                      "5.2 release finger 3\n"
                                                      "5.2 release finger 4\n"
                                                      "5.2 release finger 5\n"
                                                      "6.0 press -4.1 -0.7\n"
                                                      "6.1 move -3 -0.5\n"
                                                      "6.1 move -5 -2.4 finger 2\n"
                                                      "6.2 cancel\n"
                                                      "7.0 drag m1 m1a 0.5\n");
    const std::string common = "--headless --scene 1 --seconds 9 --size 1280x720 ";
    ASSERT_EQ(run(common + "--input " + script + " --trace " + dir.file("first.jsonl") + " --record " +
                  dir.file("rec.txt")),
              0);
    ASSERT_EQ(run(common + "--input " + dir.file("rec.txt") + " --trace " + dir.file("again.jsonl")), 0);
    const auto first = lines_of(dir.file("first.jsonl")), again = lines_of(dir.file("again.jsonl"));
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], again[i]) << "line " << i + 1;
    const auto count = [](const std::vector<std::string>& lines, const std::string& text) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_EQ(count(first, "\"method\":\"t1p\""), 1) << "the tap went through beside the thumb";
    EXPECT_EQ(count(first, "\"object\":\"task\""), 1) << "the cancelled drag did not match, the last did";
    // Numbered as they land: the thumb, first down, is finger 1 there, and the tapping finger 2.
    const auto rec = lines_of(dir.file("rec.txt"));
    EXPECT_EQ(count(rec, "0.500000 press -5.000000 -2.600000  # nothing"), 1);
    EXPECT_EQ(count(rec, "press 3.700000 0.450000 finger 2  # t1"), 1);
    EXPECT_EQ(count(rec, "5.000000 press"), 3) << "the palm's three landings share their frame";
    EXPECT_EQ(count(rec, " cancel finger 2"), 1);
    EXPECT_EQ(
        std::count_if(rec.begin(), rec.end(), [](const std::string& l) { return l.ends_with(" release"); }),
        0)
        << "the thumb never lifts";
}

// The gate's order is a draw of chance: a window draws a fresh seed at every start (and its
// recording keeps it, so that the replay draws the same), a headless run keeps its own, and
// --seed fixes it for either.
TEST(Record, AWindowDrawsAFreshSeedAtEachStartAndSeedFixesTheGatesOrder) {
    testing_support::TempDir dir("storygame_seed");
    const auto seed_of = [&](const std::string& extra) {
        const std::string rec = dir.file("window.txt");
        // Interrupted before SDL is there to turn the signal into a quit (a start slowed by a
        // loaded machine), the program ends without a recording: then it is given longer.
        std::filesystem::remove(rec);
        for (const char* seconds : {"2", "10"}) {
            std::system(("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s INT " +
                         std::string(seconds) + " '" + std::string(STORYGAME_BINARY) + "' --settings '" +
                         dir.file("settings") + "' --record '" + rec + "' " + extra + " >/dev/null 2>&1")
                            .c_str());
            if (std::filesystem::exists(rec)) break;
        }
        const std::string header = lines_of(rec).at(0);
        return header.substr(header.find("--seed ") + 7,
                             header.find(" --input") - header.find("--seed ") - 7);
    };
    const std::string first = seed_of(""), second = seed_of("");
    EXPECT_NE(first, second);
    EXPECT_EQ(seed_of("--seed 77"), "77");

    const std::string script = dir.write("gate.txt", "3.5 tap grownups\n4.0 press 0 0.75\n7.5 release\n");
    const auto order = [&](const std::string& seed) {
        const std::string trace = dir.file("gate.jsonl");
        EXPECT_EQ(run("--headless --seconds 8 --input " + script + " --trace " + trace + seed), 0);
        for (const std::string& line : lines_of(trace))
            if (line.find("\"step\":\"ring\"") != std::string::npos) return line.substr(line.find("order"));
        return std::string("no ring");
    };
    const std::string kept = order("");
    EXPECT_NE(kept, "no ring");
    EXPECT_EQ(order(""), kept);
    std::set<std::string> seen{kept};
    for (const char* seed : {" --seed 1", " --seed 2", " --seed 3"}) {
        EXPECT_EQ(order(seed), order(seed)) << seed;
        seen.insert(order(seed));
    }
    EXPECT_GT(seen.size(), 2u);
}

#endif
