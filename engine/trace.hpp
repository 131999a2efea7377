// Trace: an opt-in log of what happened (scene loads, by-name calls, tweens, sounds, URLs, ads),
// one JSON object per line with the game time "t" and the event "ev".
#pragma once

#include "engine/math.hpp"

#include <nlohmann/json_fwd.hpp>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Trace {
  public:
    class Line {
      public:
        Line(Trace* trace, double t, std::string_view ev);
        Line(Line&&) = delete;
        ~Line();
        Line& str(std::string_view key, std::string_view value);
        Line& num(std::string_view key, double value);
        Line& vec(std::string_view key, Vec3 value);
        Line& flag(std::string_view key, bool value);

      private:
        Trace* trace_;
        // Keys in the order given, so that two traces compare line by line; none when off.
        std::unique_ptr<nlohmann::ordered_json> line_;
    };

    // Writes to a file; returns false when it cannot be opened.
    bool open(const std::string& path);
    // Ends the file; returns false when some of it could not be written.
    bool close();
    // Keeps the lines in memory as well, for tests.
    void record(bool on) { recording_ = on; }
    // Calls fn with every line as it is written (the web build prints them to the console).
    void listen(std::function<void(const std::string&)> fn) { listener_ = std::move(fn); }
    bool on() const { return file_ || recording_ || listener_; }
    const std::vector<std::string>& lines() const { return lines_; }
    void set_clock(const double* time) { clock_ = time; }

    // Starts a line; it is written when the returned Line goes out of scope. Cheap when off.
    Line event(std::string_view ev) { return Line(on() ? this : nullptr, clock_ ? *clock_ : 0, ev); }

  private:
    void write(const std::string& line);
    std::unique_ptr<std::ofstream> file_;
    bool recording_ = false;
    std::function<void(const std::string&)> listener_;
    std::vector<std::string> lines_;
    const double* clock_ = nullptr;
};

} // namespace engine
