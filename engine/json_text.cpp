// Reading layout JSON held to the limits: a SAX handler builds the value itself so that it knows
// the JSON path of every value as it goes, and can refuse one that is too deep, too long or not a
// finite number right there, naming where it is.
#include "engine/json_text.hpp"

#include "engine/layout_error.hpp"
#include "engine/limits.hpp"

#include <nlohmann/json.hpp>

#include <vector>

namespace engine {

using nlohmann::json;

namespace {

class Builder : public json::json_sax_t {
  public:
    json root;
    std::string problem; // "/json/pointer: what", or a syntax error with its line and column

    bool null() override { return add(nullptr); }
    bool boolean(bool v) override { return add(v); }
    bool number_integer(number_integer_t v) override { return add(v); }
    bool number_unsigned(number_unsigned_t v) override { return add(v); }
    bool number_float(number_float_t v, const string_t&) override { return add(v); }
    bool string(string_t& v) override {
        if (v.size() > limits::kStringLength)
            return fail(slot_path(), "a string of " + std::to_string(v.size()) + " bytes (at most " +
                                         std::to_string(limits::kStringLength) + ")");
        return add(std::move(v));
    }
    bool binary(binary_t&) override { return fail(slot_path(), "binary data"); }
    bool start_object(std::size_t) override { return open(json::object()); }
    bool key(string_t& k) override {
        if (k.size() > limits::kStringLength)
            return fail(pointer(), "a key of " + std::to_string(k.size()) + " bytes (at most " +
                                       std::to_string(limits::kStringLength) + ")");
        stack_.back().key = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(json::array()); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& e) override {
        if (e.id == 406) return fail(slot_path(), "the number " + token + " is out of range");
        // Drop the library's "[json.exception.parse_error.101] " tag; keep its line and column.
        std::string what = e.what();
        if (auto tag_end = what.find("] ");
            what.starts_with("[json.exception") && tag_end != std::string::npos)
            what.erase(0, tag_end + 2);
        problem = "invalid JSON: " + what;
        return false;
    }

  private:
    struct Open {
        json* value;
        std::string key;       // an object's key being read
        std::size_t count = 0; // an array's entries so far
    };

    // The JSON pointer of the innermost open value: each open array's last entry is the open one.
    std::string pointer() const {
        std::string out;
        for (std::size_t i = 0; i + 1 < stack_.size(); ++i)
            out = stack_[i].value->is_array() ? pointer_to(out, stack_[i].count - 1)
                                              : pointer_to(out, stack_[i].key);
        return out;
    }
    // Where the next value of the innermost open one goes.
    std::string slot_path() const {
        if (stack_.empty()) return "";
        const Open& top = stack_.back();
        return top.value->is_array() ? pointer_to(pointer(), top.count) : pointer_to(pointer(), top.key);
    }

    bool fail(const std::string& at, const std::string& what) {
        problem = at.empty() ? what : at + ": " + what;
        return false;
    }

    // Places a value where the innermost open one expects it; null when a limit refuses it.
    json* place(json&& v) {
        if (stack_.empty()) {
            root = std::move(v);
            return &root;
        }
        Open& top = stack_.back();
        if (top.value->is_object()) return &((*top.value)[top.key] = std::move(v));
        if (top.count >= limits::kArrayLength) {
            fail(pointer(), "more than " + std::to_string(limits::kArrayLength) + " entries");
            return nullptr;
        }
        top.value->push_back(std::move(v));
        ++top.count;
        return &top.value->back();
    }
    bool add(json&& v) { return place(std::move(v)) != nullptr; }

    bool open(json&& empty) {
        if (static_cast<int>(stack_.size()) >= limits::kJsonDepth)
            return fail(slot_path(),
                        "nested more than " + std::to_string(limits::kJsonDepth) + " levels deep");
        // The slot's path is taken before the value is placed and counted.
        json* v = place(std::move(empty));
        if (!v) return false;
        stack_.push_back({v, {}, 0});
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }

    std::vector<Open> stack_;
};

} // namespace

std::string problem_line(const std::string& name, const std::string& pointer, const std::string& what) {
    return pointer.empty() ? name + ": " + what : name + ": " + pointer + ": " + what;
}

std::string pointer_to(const std::string& parent, std::string_view key) {
    std::string out = parent + "/";
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string pointer_to(const std::string& parent, std::size_t index) {
    return parent + "/" + std::to_string(index);
}

json parse_layout_json(std::string_view text, const std::string& name) {
    if (text.size() > limits::kLayoutBytes)
        throw LayoutError({name + ": " + std::to_string(text.size()) + " bytes (a layout has at most " +
                           std::to_string(limits::kLayoutBytes) + ")"});
    Builder b;
    if (!json::sax_parse(text.begin(), text.end(), &b) || !b.problem.empty())
        throw LayoutError({problem_line(name, "", b.problem.empty() ? "invalid JSON" : b.problem)});
    return std::move(b.root);
}

} // namespace engine
