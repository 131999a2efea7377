// UsageError: the command line or a file it names is wrong. main() prints the one line and
// exits with status 2.
#pragma once

#include <stdexcept>
#include <string>

namespace app {

class UsageError : public std::runtime_error {
  public:
    explicit UsageError(const std::string& what) : std::runtime_error(what) {}
};

} // namespace app
