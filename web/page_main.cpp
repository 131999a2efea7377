// The page's main: the game in the page's canvas, as app/main.cpp runs it in a window. The page's
// shell passes at most `--trace -` and `--lang CODE` (web/shell.html), so this reads just those;
// the desktop's command line, its headless runs and its tools stay out of the page's code, which
// the browser would otherwise fetch and compile at every first visit for nothing.
#include "app/command_line.hpp"
#include "app/usage_error.hpp"
#include "app/window_run.hpp"

#include <string>
#include <vector>

namespace {
app::Options page_options(const std::vector<std::string>& args) {
    app::Options o;
    for (std::size_t i = 0; i < args.size(); i += 2) {
        const std::string& flag = args[i];
        if (flag != "--trace" && flag != "--lang")
            throw app::UsageError("unknown option " + app::in_quotes(flag));
        if (i + 1 == args.size()) throw app::UsageError(flag + " needs a value");
        (flag == "--trace" ? o.trace : o.lang) = args[i + 1];
    }
    return o;
}
} // namespace

int main(int argc, char** argv) {
    return app::exit_status([&] { return app::run_window(page_options({argv + 1, argv + argc})); });
}
