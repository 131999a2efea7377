// A value as a message line shows it: cut to about 80 characters (never inside a UTF-8
// character), with control characters as '?', so that the line stays one short line whatever
// was given; quoted() adds single quotes.
#pragma once

#include <string>
#include <string_view>

namespace engine {

std::string shown(std::string_view value);
std::string quoted(std::string_view value);

} // namespace engine
