// Parsing and playing input scripts.
#include "app/input_script.hpp"

#include "app/limits.hpp"
#include "app/usage_error.hpp"
#include "engine/text_file.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

namespace app {

namespace {
using Verb = ScriptEvent::Verb;

// The line is cut at the first '#' before it is split, so no name or value in a script can hold
// that character. A blank line or one that is all comment gives an empty list, which parse_script
// skips. Splitting at white space also drops the '\r' of a file with Windows line ends.
std::vector<std::string> words_of(std::string_view line) {
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// from_chars must use up the whole word, so "1.5s" is refused, and it ignores the locale, so the
// decimal sign is always a point. It does accept "inf" and "nan", which the isfinite test turns
// away. `out` may have been written even when the answer is false.
bool number(const std::string& text, double& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size() && std::isfinite(out);
}

// `args` counts the words after the event's name, leaving out an optional "finger N". `usage` goes
// into the error for a wrong word count; `example` and `help` go to script_lines().
struct Form {
    std::string_view name;
    Verb verb;
    std::size_t args;
    bool fingered; // may end in "finger N"
    std::string_view usage, example, help;
};
// The order here is the order of the usage text and of the list in the unknown-event error. The
// pad rows share their verbs with the key rows, so only the name tells the two apart.
constexpr Form kForms[] = {
    {"tap", Verb::Tap, 1, true, "TIME tap OBJECT [finger N]", "2.7 tap t1",
     "press and release on the object named t1"},
    {"drag", Verb::Drag, 3, true, "TIME drag OBJECT TO_OBJECT SECONDS [finger N]", "5.0 drag m1 m1a 0.5",
     "press m1, move to the object m1a over 0.5 s (a move a frame), release"},
    {"press", Verb::Press, 2, true, "TIME press X Y [finger N]", "6.0 press -1.2 0.4",
     "pointer down at the world point (x, y)"},
    {"move", Verb::Move, 2, true, "TIME move X Y [finger N]", "6.1 move 0.3 0.4",
     "pointer moves to the world point"},
    {"release", Verb::Release, 0, true, "TIME release [finger N]", "6.5 release", "pointer up where it is"},
    {"cancel", Verb::Cancel, 0, true, "TIME cancel [finger N]", "7.5 cancel finger 2",
     "the touch is taken away (the browser cancelled it): what it held goes back"},
    {"back", Verb::Back, 0, false, "TIME back", "8.0 back", "Back key pressed, released the next frame"},
    {"back-down", Verb::BackDown, 0, false, "TIME back-down", "9.0 back-down", "Back key pressed and held"},
    {"back-up", Verb::BackUp, 0, false, "TIME back-up", "9.5 back-up",
     "Back key released: the game acts on it then"},
    {"suspend", Verb::Suspend, 0, false, "TIME suspend", "12.0 suspend",
     "the game is put away (minimised, hidden): the world stands still"},
    {"resume", Verb::Resume, 0, false, "TIME resume", "20.0 resume", "and comes back"},
    {"key", Verb::Key, 1, false, "TIME key NAME", "21.0 key tab",
     "a key pressed, released the next frame: tab, shift-tab, left, right,\nup, down, enter, space, "
     "or other (any other key)"},
    {"key-down", Verb::KeyDown, 1, false, "TIME key-down NAME", "21.5 key-down enter",
     "a key pressed and held"},
    {"key-up", Verb::KeyUp, 1, false, "TIME key-up NAME", "24.5 key-up enter", "and released"},
    {"pad", Verb::Key, 1, false, "TIME pad BUTTON", "25.0 pad a",
     "a gamepad's button pressed, released the next frame: up, down, left,\nright (the d-pad), a, "
     "or b (Back)"},
    {"pad-down", Verb::KeyDown, 1, false, "TIME pad-down BUTTON", "25.5 pad-down a",
     "a gamepad's button held"},
    {"pad-up", Verb::KeyUp, 1, false, "TIME pad-up BUTTON", "26.0 pad-up a", "and released"},
};

// Both ends belong to the range.
bool in_range(const std::string& text, double low, double high, double& out) {
    return number(text, out) && out >= low && out <= high;
}

std::string event_names() {
    std::string out;
    for (std::size_t i = 0; i < std::size(kForms); ++i)
        out += std::string(i == 0                       ? ""
                           : i + 1 == std::size(kForms) ? " or "
                                                        : ", ") +
               std::string(kForms[i].name);
    return out;
}

// The verbs for which begin() queues exactly one entry and which act on a finger; before_frame()
// relies on both to let them share a frame. Tap and Drag use a finger too but spread over several
// frames, so they stay out.
bool pointer_verb(Verb v) {
    return v == Verb::Press || v == Verb::Move || v == Verb::Release || v == Verb::Cancel;
}
} // namespace

// Throws at the first bad line, so a list that is returned has only checked values and times that
// never go down. ScriptPlayer needs that order, since it looks only at the next event to see
// whether anything is due.
std::vector<ScriptEvent> parse_script(std::string_view text, const std::string& file) {
    std::vector<ScriptEvent> events;
    int line_no = 0;
    double last_time = 0;
    while (!text.empty()) {
        // With no newline left, nl is npos and substr takes all the rest, so the last line needs
        // no line end; a newline at the very end adds no empty line to the count.
        const auto nl = text.find('\n');
        const std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++line_no;
        const auto bad = [&](const std::string& what) {
            return UsageError(shown(file) + ":" + std::to_string(line_no) + ": " + what);
        };
        // Blank and comment lines count towards the limit too, as line_no has already gone up.
        if (line_no > kScriptLines)
            throw bad("more lines than an input may have (" + std::to_string(kScriptLines) +
                      ", over four hours of recorded play)");
        const std::vector<std::string> w = words_of(line);
        if (w.empty()) continue;
        ScriptEvent e;
        e.line = line_no;
        if (!in_range(w[0], 0, kLongestRun, e.time))
            throw bad("the line must start with a time from 0 to " + std::to_string(int(kLongestRun)) +
                      " seconds, not " + in_quotes(w[0]));
        // Equal times are allowed, and such events keep the order of the file.
        if (e.time < last_time) throw bad("time " + shown(w[0]) + " comes before the line above it");
        last_time = e.time;
        if (w.size() < 2) throw bad("an event is missing after the time");
        const Form* form =
            std::find_if(std::begin(kForms), std::end(kForms), [&](const Form& f) { return f.name == w[1]; });
        if (form == std::end(kForms))
            throw bad("unknown event " + in_quotes(w[1]) + " (" + event_names() + ")");
        // The word count the line must have, time and name included. For "6.0 press -1.2 0.4
        // finger 2" it starts at 2 + 2 = 4; the line has 6 words and w[4] is "finger", so w[5] is
        // read as the number and the count becomes 6. When the ending does not match, the count
        // stays at 4 and the test below throws with the usage.
        std::size_t words = form->args + 2;
        if (form->fingered && w.size() == words + 2 && w[words] == "finger") {
            double n = 0;
            // Read as a double and compared with its floor: "2.0" passes as finger 2, "2.5" does
            // not.
            if (!in_range(w[words + 1], 1, kMostFingers, n) || n != std::floor(n))
                throw bad("a finger is a whole number from 1 to " + std::to_string(kMostFingers) + ", not " +
                          in_quotes(w[words + 1]));
            e.finger = static_cast<int>(n);
            words += 2;
        }
        // From here on w[2] to w[4] can be read without a further size test, each verb using no
        // more words than its row's `args`.
        if (w.size() != words) throw bad("expected " + std::string(form->usage));
        e.verb = form->verb;
        double a = 0, b = 0;
        switch (e.verb) {
        case Verb::Tap:
            e.object = w[2];
            break;
        case Verb::Drag:
            e.object = w[2];
            e.target = w[3];
            if (!in_range(w[4], 0, kLongestDrag, e.seconds))
                throw bad("the drag time must be seconds from 0 to " + std::to_string(int(kLongestDrag)) +
                          ", not " + in_quotes(w[4]));
            break;
        case Verb::Press:
        case Verb::Move:
            if (!in_range(w[2], -kFarthestPoint, kFarthestPoint, a) ||
                !in_range(w[3], -kFarthestPoint, kFarthestPoint, b))
                throw bad("expected a world point within " + std::to_string(int(kFarthestPoint)) +
                          " of the origin, not " + in_quotes(w[2] + " " + w[3]));
            e.point = {static_cast<float>(a), static_cast<float>(b)};
            break;
        case Verb::Key:
        case Verb::KeyDown:
        case Verb::KeyUp: {
            const bool pad = form->name.starts_with("pad");
            // The verb is rewritten before key_named is asked, so "pad b" plays as "back" does,
            // down in one frame and up in the next, and e.key keeps its default.
            if (pad && w[2] == "b") { // a pad's B is the Back key
                e.verb = e.verb == Verb::Key       ? Verb::Back
                         : e.verb == Verb::KeyDown ? Verb::BackDown
                                                   : Verb::BackUp;
                break;
            }
            const std::optional<engine::Key> key = engine::key_named(w[2], pad);
            if (!key)
                throw bad("unknown " + std::string(pad ? "button " : "key ") + in_quotes(w[2]) + " (" +
                          std::string(engine::key_names(pad)) + ")");
            e.key = *key;
            break;
        }
        case Verb::Release:
        case Verb::Cancel:
        case Verb::Back:
        case Verb::BackDown:
        case Verb::BackUp:
        case Verb::Suspend:
        case Verb::Resume:
            break;
        }
        events.push_back(std::move(e));
    }
    return events;
}

std::vector<ScriptEvent> read_script(const std::string& path) {
    std::error_code ec;
    // The error_code forms do not throw, so a path that cannot be examined ends in one of these
    // messages too.
    if (!std::filesystem::is_regular_file(path, ec))
        throw UsageError("--input: " + in_quotes(path) +
                         (std::filesystem::exists(path, ec) ? " is not a file" : ": no such file"));
    const std::optional<std::string> text = engine::read_text_file(path, kScriptBytes);
    if (!text) throw UsageError("--input: cannot read " + in_quotes(path));
    if (text->size() > kScriptBytes)
        throw UsageError("--input: " + in_quotes(path) + " is larger than an input may be (" +
                         std::to_string(kScriptBytes >> 20) + " MB, over four hours of recorded play)");
    return parse_script(*text, path);
}

// An empty name means that the verb takes none, and words_of never yields an empty word, so no
// written name slips by. This shows only that some scene has the object; where() still looks for
// it on the stage when the event begins.
void check_object_names(const std::vector<ScriptEvent>& events, const std::string& file,
                        const std::set<std::string>& names) {
    for (const ScriptEvent& e : events)
        for (const std::string* name : {&e.object, &e.target})
            if (!name->empty() && !names.count(*name))
                throw UsageError(shown(file) + ":" + std::to_string(e.line) +
                                 ": no scene has an object named " + in_quotes(*name));
}

// The extra line goes in right after the release row, so its 7.0 falls between the 6.5 of release
// and the 7.5 of "cancel finger 2", and the examples read as one script in time order.
std::vector<ScriptLine> script_lines() {
    std::vector<ScriptLine> out;
    for (const Form& f : kForms) {
        out.push_back({f.example, f.help});
        if (f.verb == Verb::Release)
            out.push_back(
                {"7.0 press -6 -3.5 finger 2", "a second finger down (a thumb resting at a corner)"});
    }
    return out;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events, std::string file, float step)
    : events_(std::move(events)), file_(std::move(file)), step_(step) {}

// Looked up when the event begins, not when the script is read, so the point is where the object
// stands at that moment.
engine::Vec2 ScriptPlayer::where(const engine::World& world, const std::string& name,
                                 const ScriptEvent& e) const {
    const engine::Object* o = world.find(name);
    if (!o) {
        std::ostringstream at;
        at << e.time;
        throw UsageError(shown(file_) + ":" + std::to_string(e.line) + ": no object named " +
                         in_quotes(name) + " on the stage at " + at.str() + " s");
    }
    const engine::Vec3 p = world.stage_point(*o);
    return {p.x, p.y};
}

// Turns one event into entries of frames_, of which before_frame() plays one a frame. Entries with
// at_point set carry a world point; the others leave the place to push().
void ScriptPlayer::begin(const ScriptEvent& e, const engine::World& world) {
    const int f = e.finger;
    switch (e.verb) {
    case Verb::Tap: {
        const engine::Vec2 at = where(world, e.object, e);
        frames_.push_back({Kind::PointerDown, true, at, f});
        frames_.push_back({Kind::PointerUp, true, at, f});
        break;
    }
    case Verb::Drag: {
        // Both ends are fixed at the start of the drag: an object that moves meanwhile is not
        // followed.
        const engine::Vec2 from = where(world, e.object, e), to = where(world, e.target, e);
        // With a step of 1/60 s, a drag of 0.5 s makes 30 moves and takes 32 frames with its press
        // and release. At least one move is made, so a drag of 0 s still reaches its target.
        const long moves = std::max(1L, std::lround(e.seconds / step_));
        frames_.push_back({Kind::PointerDown, true, from, f});
        // Counting from 1 to `moves` puts the first move already a step along the way and the last
        // one on the target, where the release follows.
        for (long i = 1; i <= moves; ++i)
            frames_.push_back(
                {Kind::PointerMove, true, from + (to - from) * (static_cast<float>(i) / moves), f});
        frames_.push_back({Kind::PointerUp, true, to, f});
        break;
    }
    case Verb::Press:
        frames_.push_back({Kind::PointerDown, true, e.point, f});
        break;
    case Verb::Move:
        frames_.push_back({Kind::PointerMove, true, e.point, f});
        break;
    case Verb::Release:
        frames_.push_back({Kind::PointerUp, false, {}, f});
        break;
    case Verb::Cancel:
        frames_.push_back({Kind::PointerCancel, false, {}, f});
        break;
    case Verb::Back:
        // Two entries, so that the release comes a frame after the press.
        frames_.push_back({Kind::BackDown, false, {}, f});
        frames_.push_back({Kind::BackUp, false, {}, f});
        break;
    case Verb::BackDown:
        frames_.push_back({Kind::BackDown, false, {}, f});
        break;
    case Verb::BackUp:
        frames_.push_back({Kind::BackUp, false, {}, f});
        break;
    case Verb::Key:
        frames_.push_back({Kind::KeyDown, false, {}, f, e.key});
        frames_.push_back({Kind::KeyUp, false, {}, f, e.key});
        break;
    case Verb::KeyDown:
        frames_.push_back({Kind::KeyDown, false, {}, f, e.key});
        break;
    case Verb::KeyUp:
        frames_.push_back({Kind::KeyUp, false, {}, f, e.key});
        break;
    case Verb::Suspend:
        frames_.push_back({Kind::Suspend, false, {}, f});
        break;
    case Verb::Resume:
        frames_.push_back({Kind::Resume, false, {}, f});
        break;
    }
}

// A tap, a drag or a key takes its frames alone; the single pointer lines that fall due together
// share a frame while each names a finger of its own.
void ScriptPlayer::before_frame(const engine::World& world, headless::Platform& platform, double run_time) {
    // A thousandth of a step makes up for rounding, which could otherwise hold an event back a
    // whole frame. The second frame at 1/60 s starts at 0.0166666..., which a recording writes as
    // 0.016667, a little later; the slack of about 0.0000167 s covers the difference.
    const double slack = step_ * 1e-3;
    batch_.clear();
    // No event begins while frames_ still holds part of an earlier one; those that fall due
    // meanwhile start late, in order.
    while (frames_.empty() && next_ < events_.size() && events_[next_].time <= run_time + slack) {
        const ScriptEvent& e = events_[next_];
        const bool single = pointer_verb(e.verb);
        // Leaves the event for the next frame once the batch has something and this one cannot
        // join it. If finger 1 presses, finger 2 presses and finger 1 releases, all at 3.0, the
        // two presses share a frame and the release comes in the following one.
        if (!batch_.empty() &&
            (!single || std::any_of(batch_.begin(), batch_.end(),
                                    [&](const FrameInput& f) { return f.finger == e.finger; })))
            break;
        begin(e, world);
        ++next_;
        if (!single) break;
        // begin() queued just one entry for this verb, so taking it out empties frames_ again and
        // lets the loop go on to the next event.
        batch_.push_back(frames_.front());
        frames_.pop_front();
    }
    // A tap, drag or key begun above plays its first entry in this same frame, and one begun
    // earlier plays its next.
    if (batch_.empty() && !frames_.empty()) {
        batch_.push_back(frames_.front());
        frames_.pop_front();
    }
    for (const FrameInput& f : batch_) push(f, world, platform);
}

// Chooses the screen position: the entry's own world point, else where this finger was last put,
// else the world's pointer. Places are kept in screen units, so a release lands where the finger
// was even if the view has moved since. Entries stay after a release, and key, Back and suspend
// events pass through here as finger 1.
void ScriptPlayer::push(const FrameInput& f, const engine::World& world, headless::Platform& platform) {
    auto known =
        std::find_if(fingers_.begin(), fingers_.end(), [&](const auto& k) { return k.first == f.finger; });
    engine::Vec2 screen = world.pointer_screen();
    if (f.at_point)
        screen = world.world_to_screen({f.world.x, f.world.y, 0});
    else if (known != fingers_.end())
        screen = known->second;
    if (known == fingers_.end())
        fingers_.emplace_back(f.finger, screen);
    else
        known->second = screen;
    platform.push({f.kind, screen, f.finger, f.key});
}

} // namespace app
