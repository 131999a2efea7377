// The benchmark binaries replace the global operator new with a counting one, so a benchmark can
// say how many heap allocations a stretch of frames made.
#pragma once

#include <cstdint>

namespace bench {

// Every operator new of this process so far, on any thread.
std::uint64_t allocations();

} // namespace bench
