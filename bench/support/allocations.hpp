// The benchmark programs replace malloc and its family for the whole process with counting ones,
// so a benchmark sees every heap allocation: ours, the C++ library's (operator new takes its memory
// from malloc), SDL's and the system libraries', on any thread. They can also note where the
// allocations of a stretch of frames come from.
#pragma once

#include <cstdint>
#include <cstdio>

namespace bench {

// Every allocation of this process so far, on any thread.
std::uint64_t allocations();
// Those made on the calling thread.
std::uint64_t allocations_here();

// While on, the call chain of each allocation is noted for the frame under way.
void note_sites(bool on);
// Ends a frame: its noted chains go into the tally when `keep`, and are forgotten otherwise.
void end_frame(bool keep);
// The tallied call sites, the most frequent first: how many allocations, then the chain from the
// allocating call outwards, each function named with its library.
void print_sites(std::FILE* out, int most);

} // namespace bench
