// UsageError: the command line or a file it names is wrong. main() prints the one line and
// exits with status 2 (exit_status).
#pragma once

#include "engine/layout_error.hpp"
#include "engine/shown.hpp"

#include <cstdio>
#include <exception>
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

// What `run` returns, or, when it throws, its message on stderr and 2 for a wrong command line or a
// broken layout (each of its problems a line), 1 for anything else: the end of every main().
template <class Run> int exit_status(Run&& run) {
    try {
        return run();
    } catch (const UsageError& e) {
        std::fprintf(stderr, "storygame: %s\n", e.what());
        return 2;
    } catch (const engine::LayoutError& e) {
        for (const std::string& problem : e.problems())
            std::fprintf(stderr, "storygame: %s\n", problem.c_str());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "storygame: %s\n", e.what());
        return 1;
    }
}

} // namespace app
