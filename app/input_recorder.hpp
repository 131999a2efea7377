// Recording a run's input as an input script (storygame --record FILE): every finger's pointer
// events, Back pressed and released, every key and pad button pressed and released (key-down,
// pad-up ...), and suspend / resume, with the run time of the frame it arrived in and the world
// point it fell on, and the name of the object under each press as a comment. Played back with
// `--headless --input FILE`, a recording of a headless run steps exactly as the run did; one of a
// window comes as close as its uneven frames allow.
#pragma once

#include "engine/world.hpp"

#include <fstream>
#include <string>
#include <vector>

namespace app {

class InputRecorder {
  public:
    // Throws UsageError when the file cannot be written.
    InputRecorder(engine::World& world, const std::string& path);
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
};

} // namespace app
