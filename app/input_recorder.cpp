// Writing the input of a run as an input script.
#include "app/input_recorder.hpp"

#include "app/limits.hpp"
#include "app/usage_error.hpp"

#include <algorithm>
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

namespace {
// " --seconds 86400.000000": the longest a run's length takes in the first line.
constexpr std::size_t kLengthRoom = 23;
} // namespace

InputRecorder::InputRecorder(engine::World& world, const std::string& path, int scene)
    : world_(world), out_(path, std::ios::binary) {
    if (!out_) throw UsageError("--record: cannot write " + path);
    // Where the ad cards, the banner and the other view-space layers sit follows the screen's
    // shape, so a press on one lands on it again only on a screen of the same size.
    const engine::Vec2 screen = world_.platform().screen_size();
    const std::string size =
        std::to_string(std::lround(screen.x)) + "x" + std::to_string(std::lround(screen.y));
    out_ << "# recorded by storygame --record at " << size
         << "; play it back with storygame --headless --size " << size
         << (scene != 0 ? " --scene " + std::to_string(scene) : "") << " --seed " << world_.seed_value()
         << " --input FILE";
    // The run's length is known at its end; until then (and if it never ends well) the line
    // has no --seconds, and a replay stops a second after the last event.
    length_at_ = out_.tellp();
    out_ << std::string(kLengthRoom, ' ') << '\n';
    world_.set_input_listener([this](const engine::InputEvent& e) { note(e); });
}

InputRecorder::~InputRecorder() {
    world_.set_input_listener(nullptr);
    char length[kLengthRoom + 1];
    std::snprintf(length, sizeof length, " --seconds %.6f", world_.run_time());
    out_.seekp(length_at_);
    out_ << length;
}

// Every finger is written from its landing to its lift, numbered as it lands with the lowest
// number free (finger 1, the first, is left unsaid), so that a thumb resting while another finger
// plays, or a palm, plays back as it came; the mouse's moves with its button up are not. Put away,
// the game cancels every finger down, and so the recording forgets them.
// Back is written as pressed and as released, each when it came: the game acts on the release,
// and a key held in a window must not play back as if let go at once.
void InputRecorder::note(const engine::InputEvent& e) {
    using Kind = engine::InputEvent::Kind;
    const engine::Vec3 at = world_.screen_to_world(e.screen);
    auto known =
        std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == e.finger; });
    const auto named = [&](std::string what, int number) {
        return number == 1 ? what : what + " finger " + std::to_string(number);
    };
    switch (e.kind) {
    case Kind::PointerDown: {
        if (known == fingers_.end()) {
            int number = 1;
            while (std::any_of(fingers_.begin(), fingers_.end(),
                               [&](const Finger& f) { return f.number == number; }))
                ++number;
            if (number > kMostFingers) return; // more than a script can name
            fingers_.push_back({e.finger, number});
            known = fingers_.end() - 1;
        }
        const engine::Object* under = world_.object_under(e.screen);
        line(named("press " + point(at), known->number), under ? under->name() : "nothing");
        break;
    }
    case Kind::PointerMove:
        if (known != fingers_.end()) line(named("move " + point(at), known->number));
        break;
    case Kind::PointerUp:
    case Kind::PointerCancel:
        if (known == fingers_.end()) return;
        line(named(e.kind == Kind::PointerUp ? "release" : "cancel", known->number));
        fingers_.erase(known);
        break;
    case Kind::BackDown:
        line("back-down");
        break;
    case Kind::BackUp:
        line("back-up");
        break;
    case Kind::KeyDown:
    case Kind::KeyUp:
        line(std::string(engine::from_pad(e.key) ? "pad" : "key") +
             (e.kind == Kind::KeyDown ? "-down " : "-up ") + std::string(engine::key_name(e.key)));
        break;
    case Kind::Suspend:
        line("suspend");
        fingers_.clear();
        break;
    case Kind::Resume:
        line("resume");
        break;
    case Kind::Quit:
        break;
    }
}

void InputRecorder::line(const std::string& what, const std::string& comment) {
    // As long as an input may be (the first line and this note count too), so that it plays back.
    if (lines_ >= kScriptLines - 2) {
        if (lines_++ == kScriptLines - 2)
            out_ << "# the recording stops here: an input may have " << kScriptLines << " lines\n";
        return;
    }
    ++lines_;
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
