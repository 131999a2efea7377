// Trace lines as compact JSON with their keys in the order given. With no one listening an event
// costs one test.
#include "engine/trace.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
// Six significant digits, as the trace has always shown them: a whole number without a point
// (0, 86400), any other the shortest form of its six digits (0.0166667).
nlohmann::ordered_json number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    const double six = std::strtod(buf, nullptr);
    if (six == std::trunc(six) && std::abs(six) < 1e15) return static_cast<std::int64_t>(six);
    return six;
}
} // namespace

Trace::Line::Line(Trace* trace, double t, std::string_view ev) : trace_(trace) {
    if (!trace_) return;
    line_ = std::make_unique<nlohmann::ordered_json>();
    (*line_)["t"] = number(t);
    (*line_)["ev"] = ev;
}

Trace::Line::~Line() {
    if (!trace_) return;
    // A name that is not UTF-8 is shown with U+FFFD where it breaks, and the line stays JSON.
    trace_->write(line_->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

Trace::Line& Trace::Line::str(std::string_view key, std::string_view value) {
    if (trace_) (*line_)[std::string(key)] = value;
    return *this;
}

Trace::Line& Trace::Line::num(std::string_view key, double value) {
    if (trace_) (*line_)[std::string(key)] = number(value);
    return *this;
}

Trace::Line& Trace::Line::vec(std::string_view key, Vec3 v) {
    if (trace_) (*line_)[std::string(key)] = {number(v.x), number(v.y), number(v.z)};
    return *this;
}

Trace::Line& Trace::Line::flag(std::string_view key, bool value) {
    if (trace_) (*line_)[std::string(key)] = value;
    return *this;
}

bool Trace::open(const std::string& path) {
    file_ = std::make_unique<std::ofstream>(path);
    if (!*file_) {
        file_.reset();
        return false;
    }
    return true;
}

bool Trace::close() {
    if (!file_) return true;
    file_->close();
    const bool whole = !file_->fail();
    file_.reset();
    return whole;
}

void Trace::write(const std::string& line) {
    if (file_) *file_ << line << '\n' << std::flush;
    if (recording_) lines_.push_back(line);
    if (listener_) listener_(line);
}

} // namespace engine
