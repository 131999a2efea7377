// UsageError: the command line or a file it names is wrong. main() prints the one line and
// exits with status 2.
#pragma once

#include "engine/shown.hpp"

#include <stdexcept>
#include <string>
#include <string_view>

namespace app {

class UsageError : public std::runtime_error {
  public:
    explicit UsageError(const std::string& what) : std::runtime_error(what) {}
};

// Values in error lines: cut short, control characters as '?'; in_quotes() adds single quotes.
using engine::shown;
inline std::string in_quotes(std::string_view value) {
    return engine::quoted(value);
}

} // namespace app
