// Writing the input of a run as an input script.
#include "app/input_recorder.hpp"

#include "app/usage_error.hpp"

#include <cmath>
#include <cstdio>

namespace app {

namespace {
std::string point(engine::Vec3 p) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f %.6f", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}
} // namespace

InputRecorder::InputRecorder(engine::World& world, const std::string& path)
    : world_(world), out_(path, std::ios::binary) {
    if (!out_) throw UsageError("--record: cannot write " + path);
    // Where the ad cards, the banner and the other view-space layers sit follows the screen's
    // shape, so a press on one lands on it again only on a screen of the same size.
    const engine::Vec2 screen = world_.platform().screen_size();
    const std::string size =
        std::to_string(std::lround(screen.x)) + "x" + std::to_string(std::lround(screen.y));
    out_ << "# recorded by storygame --record at " << size << "; play it back with --headless --size " << size
         << " --input FILE\n";
    world_.set_input_listener([this](const engine::InputEvent& e) { note(e); });
}

InputRecorder::~InputRecorder() {
    world_.set_input_listener(nullptr);
}

// Only what the world acts on is written: the first finger down is the pointer until it lifts.
// Back is written as pressed and as released, each when it came: the game acts on the release,
// and a key held in a window must not play back as if let go at once.
void InputRecorder::note(const engine::InputEvent& e) {
    using Kind = engine::InputEvent::Kind;
    const engine::Vec3 at = world_.screen_to_world(e.screen);
    switch (e.kind) {
    case Kind::PointerDown: {
        if (held_) return;
        held_ = true;
        finger_ = e.finger;
        const engine::Object* under = world_.object_under(e.screen);
        line("press " + point(at), under ? under->name() : "nothing");
        break;
    }
    case Kind::PointerMove:
        if (held_ && e.finger == finger_) line("move " + point(at));
        break;
    case Kind::PointerUp:
        if (!held_ || e.finger != finger_) return;
        held_ = false;
        line("release");
        break;
    case Kind::BackDown:
        line("back-down");
        break;
    case Kind::BackUp:
        line("back-up");
        break;
    case Kind::Suspend:
        line("suspend");
        break;
    case Kind::Resume:
        line("resume");
        break;
    case Kind::Quit:
        break;
    }
}

void InputRecorder::line(const std::string& what, const std::string& comment) {
    char time[32];
    std::snprintf(time, sizeof time, "%.6f", world_.run_time());
    out_ << time << ' ' << what;
    if (!comment.empty()) out_ << "  # " << comment;
    out_ << '\n';
    // Line by line: only a run that ends well gives the recording its name, and until then a
    // crash leaves what led up to it in the hidden temporary file beside it (for a minute, until
    // the next start that writes in that folder clears it away).
    out_.flush();
}

} // namespace app
