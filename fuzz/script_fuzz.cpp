// Fuzz target: any text as an input script. A script the reader accepts is played on the main
// menu (or, by the input's first byte, on another scene of the build table) for a few seconds:
// taps, drags and presses on whatever the lines name. The reader refuses a bad script with one
// UsageError, a name missing from the stage stops the run with one, and nothing else happens.
#include "app/input_script.hpp"
#include "app/usage_error.hpp"
#include "engine/build_table.hpp"
#include "engine/frame_loop.hpp"
#include "engine/world.hpp"
#include "game/register.hpp"
#include "game/run.hpp"
#include "platform/headless/headless.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {
constexpr float kStep = 1.f / 60;
constexpr int kFrames = 240;
const std::string kScenes = STORYGAME_ASSETS "/scenes";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const engine::BuildTable table =
        (game::register_types(), engine::BuildTable::load(kScenes + "/build.json"));
    std::vector<app::ScriptEvent> events;
    try {
        events = app::parse_script({reinterpret_cast<const char*>(data), size}, "fuzz.txt");
    } catch (const app::UsageError&) {
        return 0;
    }
    game::start_new_run();
    headless::Platform platform;
    engine::World world(platform);
    world.set_scene_source(engine::scene_source(table, kScenes));
    world.load_scene_now(size > 0 && data[0] % 4 == 0 ? data[0] / 4 % table.size() : 0);
    app::ScriptPlayer player(std::move(events), "fuzz.txt", kStep);
    engine::FrameLoop loop(world);
    int frame = 0;
    loop.before_step = [&] {
        if (frame >= kFrames || player.done()) return false;
        player.before_frame(world, platform, frame++ * static_cast<double>(kStep));
        return true;
    };
    try {
        loop.run();
    } catch (const app::UsageError&) {
        // an object the script names is not on the stage: the run stops there, as it should
    }
    return 0;
}
