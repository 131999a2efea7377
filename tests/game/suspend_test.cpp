// The game put away in the middle of play and brought back: the scripted child plays from the
// menu into the story twice, once straight through and once with pauses (one of them while the
// star of a match is still flying). Both runs must tell the same story, the paused one later by
// exactly the pauses, with nothing moving and nothing heard while it is away.
#include "engine/dump.hpp"
#include "engine/particles.hpp"
#include "game/autoplay/autoplayer.hpp"
#include "tests/support/fixture.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using engine::InputEvent;
using testing_support::Fixture;

namespace {

constexpr long kPlayFrames = 60 * 32; // the menu and most of scene 1 in world time

struct Line {
    std::string text;
    long frame; // the frame of the run it was written in
};

// Where every object is and what every burst shows: what must hold still while put away.
std::string stage_state(const engine::World& w) {
    std::ostringstream out;
    out << engine::dump_world(w);
    w.for_each_object([&](engine::Object& o) {
        if (auto* ps = o.get<engine::ParticleSystem>())
            for (const auto& p : ps->particles())
                out << o.name() << ' ' << p.position.x << ' ' << p.position.y << '\n';
    });
    return out.str();
}

std::size_t particles_flying(const engine::World& w) {
    std::size_t n = 0;
    w.for_each_object([&](engine::Object& o) {
        if (auto* ps = o.get<engine::ParticleSystem>()) n += ps->particles().size();
    });
    return n;
}

// A pause of `frames` steps, at a fixed frame or on the frame after the first trace line that
// contains `after`.
struct Pause {
    long frames;
    long at_frame = -1;
    std::string after{};
};

// Plays kPlayFrames steps of the world that is not put away; returns the trace with its frames.
std::vector<Line> play(const std::vector<Pause>& pauses) {
    Fixture f;
    headless::Audio& audio = f.platform.recording_audio();
    std::vector<Line> lines;
    long frame = 0;
    std::size_t next = 0;
    long trigger = -1;
    f.world.trace().listen([&](const std::string& l) {
        lines.push_back({l, frame});
        if (next < pauses.size() && trigger < 0 && !pauses[next].after.empty() &&
            l.find(pauses[next].after) != std::string::npos)
            trigger = frame;
    });
    const auto step = [&] {
        f.step();
        ++frame;
    };
    f.load_scene("menu.json");
    game::AutoPlayer child(f.world, [&](const InputEvent& e) { f.platform.push(e); });
    for (long played = 0; played < kPlayFrames; ++played) {
        if (next < pauses.size() &&
            (frame == pauses[next].at_frame || (trigger >= 0 && frame == trigger + 1))) {
            const Pause& p = pauses[next++];
            trigger = -1;
            f.platform.push({InputEvent::Kind::Suspend, {}, -1});
            step();
            const std::string still = stage_state(f.world);
            const std::size_t heard = audio.played.size(), traced = lines.size();
            std::vector<double> where;
            for (std::size_t v = 0; v < heard; ++v) where.push_back(audio.position(static_cast<int>(v)));
            if (!p.after.empty()) {
                EXPECT_GT(particles_flying(f.world), 0u) << "no burst to hold still";
            }
            for (long i = 1; i < p.frames; ++i) {
                step();
                EXPECT_EQ(audio.sounding(), 0u) << "heard while put away, frame " << frame;
            }
            EXPECT_TRUE(stage_state(f.world) == still) << "the stage moved while put away, frame " << frame;
            EXPECT_EQ(audio.played.size(), heard) << "a sound started while put away";
            EXPECT_EQ(lines.size(), traced) << "something happened while put away";
            for (std::size_t v = 0; v < heard; ++v)
                EXPECT_EQ(audio.position(static_cast<int>(v)), where[v])
                    << "voice " << v << " went on while put away";
            f.platform.push({InputEvent::Kind::Resume, {}, -1});
        }
        child.tick();
        step();
    }
    EXPECT_EQ(next, pauses.size()) << "a pause never came";
    return lines;
}

bool lifecycle(const Line& l) {
    return l.text.find("\"ev\":\"suspend\"") != std::string::npos ||
           l.text.find("\"ev\":\"resume\"") != std::string::npos;
}

} // namespace

TEST(Suspend, APausedRunTellsTheSameStoryLaterByThePausesAndStandsStillMeanwhile) {
    const std::vector<Line> straight = play({});
    const std::vector<Pause> pauses = {{8 * 60, 12 * 60}, {90, -1, R"("ev":"sound","object":"task")"}};
    const std::vector<Line> paused = play(pauses);

    std::vector<Line> story;
    std::vector<long> suspended_at;
    for (const Line& l : paused) {
        if (lifecycle(l)) {
            if (l.text.find("suspend") != std::string::npos) suspended_at.push_back(l.frame);
            continue;
        }
        story.push_back(l);
    }
    ASSERT_EQ(suspended_at.size(), pauses.size());
    ASSERT_EQ(story.size(), straight.size());
    for (std::size_t i = 0; i < story.size(); ++i) {
        ASSERT_EQ(story[i].text, straight[i].text) << "line " << i;
        long shift = 0;
        for (std::size_t p = 0; p < pauses.size(); ++p)
            if (story[i].frame > suspended_at[p]) shift += pauses[p].frames;
        EXPECT_EQ(story[i].frame, straight[i].frame + shift) << story[i].text;
    }
}
