// Layout JSON as text: parsing it held to engine/limits.hpp, and the JSON pointers and problem
// lines that name where in a file something is wrong.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Parses JSON text held to engine/limits.hpp; a value past a limit becomes a LayoutError naming
// its JSON path, a syntax error one naming the line and column.
nlohmann::json parse_layout_json(std::string_view text, const std::string& name);
// "file: /json/pointer: what", or "file: what" for the top level (an empty pointer).
std::string problem_line(const std::string& name, const std::string& pointer, const std::string& what);
// Appends one step to a JSON pointer, escaping '~' and '/'.
std::string pointer_to(const std::string& parent, std::string_view key);
std::string pointer_to(const std::string& parent, std::size_t index);

} // namespace engine
