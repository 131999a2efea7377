// Scripted input for headless runs: one event per line, a time in seconds and what the child
// does then (the forms are the table in input_script.cpp). '#' starts a comment; blank lines are
// skipped. Numbers are checked against app/limits.hpp and names against the scenes' layouts
// before the run starts.
// Times count fixed steps from the start of the run rather than the world's clock, which stands
// still while an ad card is open: a script can still close the card, and a run always ends.
// Pointer lines may name a finger ("finger 2"; none is finger 1). Events play one after another:
// one that falls due while a tap or drag is still going waits for it to finish. Presses, moves,
// releases and cancels of different fingers that fall due together play in the same frame, as
// a palm or two fingers moving at once came (and as a recording writes them).
#pragma once

#include "engine/world.hpp"
#include "platform/headless/headless.hpp"

#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

struct ScriptEvent {
    enum class Verb {
        Tap,
        Drag,
        Press,
        Move,
        Release,
        Cancel,
        Back,
        BackDown,
        BackUp,
        Key,
        KeyDown,
        KeyUp,
        Suspend,
        Resume
    };
    double time = 0;
    Verb verb = Verb::Tap;
    std::string object, target;           // tap / drag
    engine::Vec2 point;                   // press / move
    double seconds = 0;                   // drag
    int finger = 1;                       // the pointer lines'; finger N is the platform's finger id N
    engine::Key key = engine::Key::Other; // key and pad lines; a pad's B is Back
    int line = 0;
};

// Throws UsageError "FILE:LINE: what is wrong".
std::vector<ScriptEvent> parse_script(std::string_view text, const std::string& file);
// Throws UsageError when the path is not a readable file, or as parse_script.
std::vector<ScriptEvent> read_script(const std::string& path);
// Throws UsageError "FILE:LINE: ..." for the first object name that is not among `names`.
void check_object_names(const std::vector<ScriptEvent>& events, const std::string& file,
                        const std::set<std::string>& names);

// One form of line for the usage text: an example and what it does.
struct ScriptLine {
    std::string_view example, help;
};
std::vector<ScriptLine> script_lines();

class ScriptPlayer {
  public:
    ScriptPlayer(std::vector<ScriptEvent> events, std::string file, float step);

    // Pushes this frame's input; call before stepping the frame that starts at `run_time`.
    // Throws UsageError when an event names an object that is not on the stage.
    void before_frame(const engine::World& world, headless::Platform& platform, double run_time);
    bool done() const { return next_ >= events_.size() && frames_.empty(); }

  private:
    using Kind = engine::InputEvent::Kind;
    struct FrameInput {
        Kind kind;
        bool at_point; // false: wherever the finger is now
        engine::Vec2 world;
        int finger;
        engine::Key key = engine::Key::Other;
    };
    void begin(const ScriptEvent& e, const engine::World& world);
    engine::Vec2 where(const engine::World& world, const std::string& name, const ScriptEvent& e) const;
    void push(const FrameInput& f, const engine::World& world, headless::Platform& platform);

    std::vector<ScriptEvent> events_;
    std::string file_;
    float step_;
    std::size_t next_ = 0;
    std::deque<FrameInput> frames_; // a tap's, a drag's or a key's: one entry per frame still to come
    std::vector<FrameInput> batch_; // this frame's, kept for its capacity
    std::vector<std::pair<int, engine::Vec2>> fingers_; // where each finger was last put, on screen
};

} // namespace app
