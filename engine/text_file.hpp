// Reading a small text file whole, with a bound on what it may cost.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

// The file's text, cut one byte past `limit` so that the caller can refuse a file too big; the
// rest is never read. None when the path is not a regular file (a folder, a pipe that would never
// end) or cannot be read.
std::optional<std::string> read_text_file(const std::string& path, std::size_t limit);

} // namespace engine
