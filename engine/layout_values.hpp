// Layout values: one JSON value read as a field of a given kind, or the reason it cannot be.
#pragma once

#include "engine/math.hpp"
#include "engine/reflect.hpp"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The value for a field of f's kind; nullopt with `error` set when the JSON does not fit it.
// Object fields are not read here: a reference needs every name of the layout.
std::optional<FieldValue> read_field_value(const FieldInfo& f, const nlohmann::json& v, std::string& error);
// [x, y, z] numbers, as transforms give them.
std::optional<Vec3> read_vec3(const nlohmann::json& v);
// The same within a range; nullopt with `error` set otherwise.
std::optional<Vec3> read_vec3(const nlohmann::json& v, const limits::Range& range, std::string& error);

std::string in_quotes(std::string_view s);
std::string joined(const std::vector<std::string>& parts);

} // namespace engine
