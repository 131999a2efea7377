// Trace lines as compact JSON, written by hand: with no one listening an event costs one test,
// and the lines keep the key order in which they were given, so that two traces compare line by
// line.
#include "engine/trace.hpp"

#include <cstdio>

namespace engine {

std::string json_escape(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    for (char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += c;
            }
        }
    }
    return out;
}

namespace {
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}
} // namespace

Trace::Line::Line(Trace* trace, double t, std::string_view ev) : trace_(trace) {
    if (!trace_) return;
    text_ = "{\"t\":" + number(t) + ",\"ev\":\"" + json_escape(ev) + "\"";
}

Trace::Line::~Line() {
    if (!trace_) return;
    text_ += '}';
    trace_->write(text_);
}

Trace::Line& Trace::Line::str(std::string_view key, std::string_view value) {
    if (trace_) text_ += ",\"" + json_escape(key) + "\":\"" + json_escape(value) + "\"";
    return *this;
}

Trace::Line& Trace::Line::num(std::string_view key, double value) {
    if (trace_) text_ += ",\"" + json_escape(key) + "\":" + number(value);
    return *this;
}

Trace::Line& Trace::Line::vec(std::string_view key, Vec3 v) {
    if (trace_)
        text_ +=
            ",\"" + json_escape(key) + "\":[" + number(v.x) + "," + number(v.y) + "," + number(v.z) + "]";
    return *this;
}

Trace::Line& Trace::Line::flag(std::string_view key, bool value) {
    if (trace_) text_ += ",\"" + json_escape(key) + "\":" + (value ? "true" : "false");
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
