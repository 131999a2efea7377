/*
 * Log lines are recorded first, then printed to stderr; sounds pass through a wrapper around the
 * same recorder.
 */
#include "platform/headless/run_platform.hpp"

#include <cstdio>

namespace headless {

RunPlatform::RunPlatform(std::string sound_folder) : audio_(recording_audio(), std::move(sound_folder)) {}

void RunPlatform::log(std::string_view line) {
    Platform::log(line);
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

} // namespace headless
