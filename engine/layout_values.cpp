// Layout values, by field kind.
#include "engine/layout_values.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>

namespace engine {

using nlohmann::json;

// Turns one JSON value into a FieldValue according to the field's kind, or fails with a text
// saying what was expected. Each kind tests the JSON type before converting, so a wrong type
// becomes an error text and not an exception. Int, Float and vector values pass two gates: they
// must fit the C++ type, then the field's own range. The quoting and joining helpers shape
// messages both here and in the layout reader.
std::string in_quotes(std::string_view s) {
    return "'" + std::string(s) + "'";
}

// The separator goes in front of a part once there is text before it: a and b give "a, b", and an
// empty list gives an empty string.
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
}

namespace {

// A number that fits a float field; JSON has no NaN, but 1e300 would turn into infinity.
bool to_float(const json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // Tested as a double, because casting one outside float's range is undefined. 1e39 is finite
    // but above the limit of about 3.4e38, so it is refused and out keeps its old value.
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

template <std::size_t N> std::optional<std::array<float, N>> to_floats(const json& v) {
    // The array test comes first because size() answers for other JSON values too, with 1 for a
    // number.
    if (!v.is_array() || v.size() != N) return std::nullopt;
    std::array<float, N> out{};
    for (std::size_t i = 0; i < N; ++i)
        if (!to_float(v[i], out[i])) return std::nullopt;
    return out;
}

std::string number_text(double d) {
    char buf[32];
    // %g keeps six significant digits, so even -1.23457e+308 fits the buffer.
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
}

// Every number of the value within the range, or the error naming the first that is not.
bool within(const limits::Range& r, std::initializer_list<double> values, std::string& error) {
    for (double v : values)
        if (!r.contains(v)) {
            // A scale of 2000 gives "2000 is out of range (from -1000 to 1000)".
            error = number_text(v) + " is out of range (" + (r.open_min ? "above " : "from ") +
                    number_text(r.min) + (r.open_min ? " up to " : " to ") + number_text(r.max) + ")";
            return false;
        }
    return true;
}

bool fits_int(const json& v) {
    // The caller has made sure that v is an integer. Unsigned values are compared as such:
    // 18446744073709551615 read as int64_t would turn into -1 and pass.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::numeric_limits<int>::max();
    const auto i = v.get<std::int64_t>();
    return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
}

} // namespace

std::optional<Vec3> read_vec3(const json& v) {
    if (auto a = to_floats<3>(v)) return Vec3{(*a)[0], (*a)[1], (*a)[2]};
    return std::nullopt;
}

std::optional<Vec3> read_vec3(const json& v, const limits::Range& range, std::string& error) {
    auto p = read_vec3(v);
    if (!p) {
        error = "expected [x, y, z] numbers";
        return std::nullopt;
    }
    if (!within(range, {p->x, p->y, p->z}, error)) return std::nullopt;
    return p;
}

std::optional<FieldValue> read_field_value(const FieldInfo& f, const json& v, std::string& error) {
    switch (f.kind) {
    case FieldKind::Bool:
        if (v.is_boolean()) return v.get<bool>();
        error = "expected true or false";
        break;
    case FieldKind::Int:
        if (v.is_number_integer() && fits_int(v)) {
            const int i = static_cast<int>(v.get<std::int64_t>());
            // When the range refuses the number, the break below keeps the text that within has
            // set; going on would overwrite it.
            if (within(f.range, {static_cast<double>(i)}, error)) return i;
            break;
        }
        // Reached by 3000000000, which is whole but too big for an int, and by 1.5 or 1.0, which
        // JSON parsing stores as floating point.
        error = v.is_number_integer() ? "the number is out of range" : "expected a whole number";
        break;
    case FieldKind::Float: {
        float x = 0;
        if (to_float(v, x)) {
            if (within(f.range, {x}, error)) return x;
            break;
        }
        error = v.is_number() ? "the number is out of range" : "expected a number";
        break;
    }
    case FieldKind::Text:
        if (v.is_string()) return v.get<std::string>();
        error = "expected a string";
        break;
    case FieldKind::Vec2:
        if (auto a = to_floats<2>(v)) {
            if (within(f.range, {(*a)[0], (*a)[1]}, error)) return Vec2{(*a)[0], (*a)[1]};
            break;
        }
        error = "expected [x, y] numbers";
        break;
    case FieldKind::Vec3:
        if (auto p = read_vec3(v, f.range, error)) return *p;
        break;
    case FieldKind::Color:
        // Alpha is never implied: the game hides and shows things by it.
        if (auto a = to_floats<4>(v);
            a && std::all_of(a->begin(), a->end(), [](float c) { return c >= 0 && c <= 1; }))
            return Color{(*a)[0], (*a)[1], (*a)[2], (*a)[3]};
        // One text covers a wrong length, a non-number and a channel outside 0 to 1; f.range plays
        // no part for colours.
        error = "expected [r, g, b, a], each from 0 to 1";
        break;
    case FieldKind::Enum: {
        // By name, or by the integer the enumeration stores: any one that fits, named or not, as
        // the code that reads the field takes it.
        if (v.is_number_integer() && fits_int(v)) return static_cast<int>(v.get<std::int64_t>());
        std::vector<std::string> names;
        // Names are gathered during the search, so a miss can list them all.
        for (const auto& [name, value] : f.enum_values) {
            if (v.is_string() && v.get_ref<const std::string&>() == name) return value;
            names.push_back(name);
        }
        error = (v.is_string()           ? "unknown value " + in_quotes(v.get_ref<const std::string&>())
                 : v.is_number_integer() ? std::string("the number is out of range")
                                         : std::string("expected a value name or a whole number")) +
                " (one of: " + joined(names) + ")";
        break;
    }
    case FieldKind::Strings:
        // An empty array passes, since all_of holds when there are no elements.
        if (v.is_array() && std::all_of(v.begin(), v.end(), [](const json& s) { return s.is_string(); }))
            return v.get<Strings>();
        error = "expected an array of strings";
        break;
    case FieldKind::Object:
        // The layout reader handles Object fields before it calls this function.
        error = "an object reference is resolved with the whole layout";
        break;
    }
    // Branches that break out of the switch have set error first.
    return std::nullopt;
}

} // namespace engine
