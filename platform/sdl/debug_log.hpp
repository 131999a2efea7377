// The runtime's debug log: lines go to stderr through SDL_Log. Parts that report problems take a
// LogFn so tests and the headless runner can route the lines elsewhere.
#pragma once

#include <functional>
#include <string_view>

namespace sdl {

using LogFn = std::function<void(std::string_view)>;

void debug_log(std::string_view line);

} // namespace sdl
