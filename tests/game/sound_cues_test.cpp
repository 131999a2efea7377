// The sound helpers: playing by name without restarting, and the music keeper across scene loads.
#include "engine/audio_source.hpp"
#include "engine/layout.hpp"
#include "engine/layout_error.hpp"
#include "engine/world.hpp"
#include "game/register.hpp"
#include "game/shared/bg_sound_controller.hpp"
#include "game/shared/register_shared.hpp"
#include "game/shared/sound_controller.hpp"
#include "platform/headless/headless.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;
using game::BgSoundController;
using game::SoundController;

namespace {

// One frame at 60 Hz. advance() turns seconds into frames with its own factor of 60, so the two
// have to change together.
constexpr float kDt = 1.f / 60;

// The world is built on the platform, so the platform is declared first: members are destroyed in
// reverse order, and the world goes before what it refers to.
struct SoundStage : ::testing::Test {
    headless::Platform platform;
    World world{platform};

    // A one-second clip (the headless audio's length for a file it cannot read).
    AudioSource& source(const std::string& name) {
        auto& s = world.create(name).add<AudioSource>();
        s.clip = name + ".wav";
        return s;
    }
    // Runs whole frames only: 0.25 s gives 15 and 1.5 s gives 90. lround takes the nearest count,
    // so a product a hair below a whole number does not lose a frame. The audio clock moves before
    // the world steps, so a clip that ends in this frame is already over when the step runs.
    void advance(double seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) {
            platform.recording_audio().advance(kDt);
            world.step(kDt);
        }
    }
    // Counts starts, not sounds now playing: a source that was played, stopped and played again
    // counts as two.
    std::size_t plays() { return platform.recording_audio().played.size(); }
};

TEST_F(SoundStage, InstIsOneSharedInstanceOnNoObject) {
    EXPECT_EQ(&SoundController::Inst(), &SoundController::Inst());
}

struct PlayCase {
    const char* label;
    std::function<void(SoundStage&)> before; // what has happened to "bell" already
    // Includes the plays made by before(): "finished" expects 2, one from its own play() and one
    // from SoundPlaying, while "already playing" stays at 1.
    std::size_t plays_after;                 // plays recorded once SoundPlaying("bell") is called
    bool playing_after;
};

TEST_F(SoundStage, SoundPlayingStartsOnlyASilentSource) {
    const PlayCase cases[] = {
        {"silent: plays", [](SoundStage&) {}, 1, true},
        {"already playing: not restarted",
         [](SoundStage& s) { s.world.find("bell")->get<AudioSource>()->play(); }, 1, true},
        {"finished: plays again",
         [](SoundStage& s) {
             // 1.5 s outlasts the one-second clip, so the bell has fallen silent by itself, with
             // no call to stop().
             s.world.find("bell")->get<AudioSource>()->play();
             s.advance(1.5);
         },
         2, true},
        {"stopped: plays again",
         [](SoundStage& s) {
             s.world.find("bell")->get<AudioSource>()->play();
             s.world.find("bell")->get<AudioSource>()->stop();
         },
         2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one platform, so without this the plays of earlier cases would add to
        // the count.
        platform.recording_audio().played.clear();
        AudioSource& bell = source("bell");
        c.before(*this);
        // Shorter than the clip, so a bell started just before is still sounding when SoundPlaying
        // is called.
        advance(0.25);
        SoundController::Inst().SoundPlaying(world, "bell");
        EXPECT_EQ(plays(), c.plays_after);
        EXPECT_EQ(bell.is_playing(), c.playing_after);
        // The next case creates its own "bell" and looks it up by name, so this one has to be out
        // of the world by then. The reference must not be used after this.
        world.destroy(bell.object());
        world.step(kDt);
    }
}

TEST_F(SoundStage, SoundStopStopsAPlayingSourceAndLeavesASilentOneAlone) {
    AudioSource& bell = source("bell");
    AudioSource& drum = source("drum");
    bell.play();
    // No frame runs between the call and the check, so the stop has to take effect at once.
    SoundController::Inst().SoundStop(world, "bell");
    EXPECT_FALSE(bell.is_playing());
    SoundController::Inst().SoundStop(world, "drum");
    EXPECT_FALSE(drum.is_playing());
    EXPECT_EQ(plays(), 1u) << "stopping plays nothing";
}

TEST_F(SoundStage, AMissingObjectOrSoundDoesNothing) {
    world.create("mute");
    // Two ways to find no sound: "nowhere" names no object, while "mute" is an object without an
    // AudioSource.
    for (const char* name : {"nowhere", "mute"}) {
        SCOPED_TRACE(name);
        EXPECT_NO_THROW(SoundController::Inst().SoundPlaying(world, name));
        EXPECT_NO_THROW(SoundController::Inst().SoundStop(world, name));
    }
    EXPECT_EQ(plays(), 0u);
}

// Every scene of this stage is a small layout with a music object, as in a game whose scenes each
// carry the tune.
struct MusicStage : SoundStage {
    MusicStage() {
        // The layouts below name BgSoundController as text, so the type has to be registered
        // before a scene is loaded.
        game::register_shared_types();
        world.set_scene_source(
            [](World& w, int index) {
                // This name goes to a marker object that tells one loaded scene from another. The
                // tune loops because the tests run past its one second: the first lasts 2 s in
                // all.
                const std::string name = "scene " + std::to_string(index);
                load_layout_text(w, R"({"objects": [
                {"name": ")" + name + R"("},
                {"name": "music", "components": [
                    {"type": "AudioSource", "clip": "tune.wav", "loop": true, "play_on_start": true},
                    {"type": "BgSoundController"}]}]})",
                                 name);
            });
    }
    Object* music() const { return world.find("music"); }
    // Counts every match, since find() returns a single object and could not reveal a duplicate.
    int music_objects() const {
        int n = 0;
        world.for_each_object([&](Object& o) { n += o.name() == "music"; });
        return n;
    }
};

TEST_F(MusicStage, TheFirstMusicObjectPlaysOnAndEveryLaterOneRemovesItselfAtOnce) {
    EXPECT_EQ(BgSoundController::Instance(), nullptr);
    world.load_scene_now(0);
    advance(0.5);
    Object* first = music();
    ASSERT_NE(first, nullptr);
    const Ref kept = first->ref();
    EXPECT_EQ(BgSoundController::Instance(), first->get<BgSoundController>());
    EXPECT_EQ(plays(), 1u);

    // Ends by going back to scene 1, so a scene loaded before is covered as well as new ones.
    for (int index : {1, 2, 1}) {
        SCOPED_TRACE(index);
        world.load_scene_now(index);
        // Checked before any frame is run, so the removal has to happen within load_scene_now
        // itself.
        EXPECT_EQ(music_objects(), 1) << "the newcomer is gone before the scene's first frame";
        advance(0.5);
        EXPECT_EQ(kept.get(), first);
        EXPECT_NE(world.find("scene " + std::to_string(index)), nullptr);
        EXPECT_TRUE(first->get<AudioSource>()->is_playing());
        // The newcomer is also set to play on start, so a count of 2 would mean that it got to
        // sound or that the kept tune began again.
        EXPECT_EQ(plays(), 1u) << "no restart, no second tune";
        EXPECT_EQ(BgSoundController::Instance(), first->get<BgSoundController>());
    }
}

TEST_F(MusicStage, WhenTheKeptOneIsDestroyedTheNextTakesItsPlace) {
    world.load_scene_now(0);
    advance(0.1);
    world.destroy(*music());
    advance(0.1);
    EXPECT_EQ(BgSoundController::Instance(), nullptr) << "reads empty, never dangles";

    world.load_scene_now(1);
    advance(0.1);
    Object* second = music();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(BgSoundController::Instance(), second->get<BgSoundController>());
    const Ref kept = second->ref();
    world.load_scene_now(2);
    advance(0.1);
    EXPECT_EQ(kept.get(), second) << "the new keeper survives loads too";
    EXPECT_EQ(music_objects(), 1);
    // One play for each keeper, from scenes 0 and 1; the object brought by scene 2 adds none.
    EXPECT_EQ(plays(), 2u);
}

TEST(MusicWorlds, AKeeperDoesNotOutliveItsWorld) {
    // The platform and world end with each turn, so the second turn starts by checking that
    // nothing of the first is left in Instance().
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        headless::Platform platform;
        World world(platform);
        EXPECT_EQ(BgSoundController::Instance(), nullptr);
        Object& music = world.create("music");
        auto& keeper = music.add<BgSoundController>();
        // The keeper is in place as soon as the component is added, before any step.
        EXPECT_EQ(BgSoundController::Instance(), &keeper);
    }
    EXPECT_EQ(BgSoundController::Instance(), nullptr);
}

} // namespace

namespace {
// A layout whose two buttons play and stop "bell" through a SoundController, bound with the
// method and argument given.
std::string sound_buttons(const std::string& play_binding, const std::string& stop_binding) {
    // Both bindings are pasted in as raw JSON after a comma, so each must be complete key and
    // value pairs with no comma at either end. The buttons are 4 units apart with colliders 1
    // wide, so a tap at one's centre misses the other.
    return R"({"objects": [
      {"name": "camera", "components": [{"type": "Camera"}]},
      {"name": "sounds", "components": [{"type": "SoundController"}]},
      {"name": "bell", "components": [{"type": "AudioSource", "clip": "bell.wav", "loop": true}]},
      {"name": "play", "position": [-2, 0, 0], "components": [{"type": "BoxCollider", "size": [1, 1]},
        {"type": "Button", "target": "sounds", )" +
           play_binding + R"(}]},
      {"name": "stop", "position": [2, 0, 0], "components": [{"type": "BoxCollider", "size": [1, 1]},
        {"type": "UiButton", "target": "sounds", )" +
           stop_binding + R"(}]}]})";
}
} // namespace

TEST_F(SoundStage, ALayoutsButtonsPlayAndStopASoundByName) {
    game::register_types();
    load_layout_text(world,
                     sound_buttons(R"("method": "SoundPlaying", "argument": "bell")",
                                   R"("method": "SoundStop", "argument": "bell")"),
                     "buttons");
    // Press and release each get a frame of their own: 1/60 s rounds to exactly one step in
    // advance().
    auto tap = [&](const std::string& name) {
        const Vec2 at = world.world_to_screen(world.find(name)->transform().position());
        platform.push({InputEvent::Kind::PointerDown, at, -1});
        advance(1.f / 60);
        platform.push({InputEvent::Kind::PointerUp, at, -1});
        advance(1.f / 60);
    };
    AudioSource& bell = *world.find("bell")->get<AudioSource>();
    tap("play");
    EXPECT_TRUE(bell.is_playing());
    // The clip loops, so the bell is still sounding however long the taps take.
    tap("play");
    EXPECT_EQ(plays(), 1u) << "playing already: not restarted";
    tap("stop");
    EXPECT_FALSE(bell.is_playing());
}

TEST_F(SoundStage, ABindingMustMatchWhetherItsMethodTakesAnArgument) {
    game::register_types();
    // Methods with and without an argument are looked up separately. Leaving out the argument
    // hides SoundPlaying, hence "it has none"; giving one with an unknown name lists the methods
    // that take text.
    const struct {
        const char* play_binding;
        const char* refusal;
    } cases[] = {
        {R"("method": "SoundPlaying")", "no method 'SoundPlaying' on the object 'sounds' (it has none)"},
        {R"("method": "Nothing", "argument": "bell")", "no method 'Nothing' taking a text argument on the "
                                                       "object 'sounds' (it has: SoundPlaying, SoundStop)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.play_binding);
        try {
            load_layout_text(world,
                             sound_buttons(c.play_binding, R"("method": "SoundStop", "argument": "bell")"),
                             "buttons");
            ADD_FAILURE() << "the layout was taken";
        } catch (const LayoutError& e) {
            // The stop binding is valid, so just the play button is refused. ASSERT ends the test
            // here on a wrong count, which keeps problems()[0] from reading an empty list.
            ASSERT_EQ(e.problems().size(), 1u);
            EXPECT_NE(e.problems()[0].find(c.refusal), std::string::npos) << e.problems()[0];
        }
    }
}
