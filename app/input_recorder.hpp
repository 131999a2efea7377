// Recording a run's input as an input script (storygame --record FILE): every finger's pointer
// events, Back pressed and released, every key and pad button pressed and released (key-down,
// pad-up ...), and suspend / resume, with the run time of the frame it arrived in and the world
// point it fell on, and the name of the object under each press as a comment. Its first line is
// the command that plays it back (`--headless --size WxH --input FILE --seconds S`, the length of
// the recorded run); a recording of a headless run steps exactly as the run did, one of a window
// comes as close as its uneven frames allow.
#pragma once

#include "engine/world.hpp"

#include <fstream>
#include <string>
#include <vector>

namespace app {

class InputRecorder {
  public:
    // Throws UsageError when the file cannot be written. `scene`: the build index the run
    // starts at.
    InputRecorder(engine::World& world, const std::string& path, int scene = 0);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

  private:
    void note(const engine::InputEvent& e);
    void line(const std::string& what, const std::string& comment = {});

    struct Finger {
        int id;     // the platform's
        int number; // the script's, from 1
    };
    engine::World& world_;
    std::ofstream out_;
    std::vector<Finger> fingers_; // the fingers down
    std::streampos length_at_;    // room in the first line for the run's length, written at the end
    int lines_ = 0;               // written after the first
};

} // namespace app
