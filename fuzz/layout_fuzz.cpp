// Fuzz target: any text as a scene layout. A layout the reader accepts is made real in a world on
// the recording platform and played for a few frames with a press, a drag and a release at points
// taken from the input; the whole stage is then dumped and its draw list built. Whatever the text,
// the reader refuses it with a LayoutError or the game plays it: no crash, no hang, no sanitizer
// report.
#include "engine/build_check.hpp"
#include "engine/dump.hpp"
#include "engine/frame_loop.hpp"
#include "engine/layout.hpp"
#include "engine/world.hpp"
#include "game/register.hpp"
#include "game/run.hpp"
#include "platform/headless/headless.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {
constexpr float kStep = 1.f / 60;
constexpr int kFrames = 30;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (game::register_types(), true);
    (void)registered;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::LayoutPlan plan;
    try {
        plan = engine::read_layout(text, "fuzz.json");
    } catch (const engine::LayoutError&) {
        return 0;
    }
    engine::lookup_problems(plan);

    game::start_new_run();
    headless::Platform platform;
    engine::World world(platform);
    try {
        engine::load_layout_text(world, text, "fuzz.json");
    } catch (const engine::LayoutError&) {
        __builtin_trap(); // read once, refused the second time: the reader is not deterministic
    }
    // The pointer goes where the input's last bytes say, so that presses find what is there.
    const auto at = [&](std::size_t k) {
        return size > k ? static_cast<float>(data[size - 1 - k]) * 5 : 0.f;
    };
    engine::FrameLoop loop(world);
    for (int frame = 0; frame < kFrames && !world.quit_requested(); ++frame) {
        using Kind = engine::InputEvent::Kind;
        if (frame == 2) platform.push({Kind::PointerDown, {at(0), at(1)}, -1});
        if (frame == 5) platform.push({Kind::PointerMove, {at(2), at(3)}, -1});
        if (frame == 8) platform.push({Kind::PointerUp, {at(2), at(3)}, -1});
        if (frame == 10) platform.push({Kind::BackUp, {}, -1});
        platform.advance(kStep);
        loop.frame(kStep);
    }
    engine::dump_world(world);
    return 0;
}
