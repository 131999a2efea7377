// UsageError: the command line or a file it names is wrong. main() prints the one line and
// exits with status 2.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace app {

class UsageError : public std::runtime_error {
  public:
    explicit UsageError(const std::string& what) : std::runtime_error(what) {}
};

// A value as an error line shows it: cut to about 80 characters, with control characters as '?',
// so that the line stays one short line whatever was given. in_quotes() adds single quotes.
std::string shown(std::string_view value);
std::string in_quotes(std::string_view value);

} // namespace app
