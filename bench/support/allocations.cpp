// The counting allocation functions, over glibc's own allocator.
#include "bench/support/allocations.hpp"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

extern "C" {
// glibc's own entry points to its heap. The replacements below go through these, since calling
// malloc by its public name from here would come straight back into itself.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {
std::atomic<std::uint64_t> count{0};

constexpr int kDepth = 12;             // return addresses kept of each chain
constexpr std::size_t kPending = 4096; // chains one frame may note
constexpr std::size_t kSites = 1024;   // different chains tallied
struct Chain {
    void* pc[kDepth];
    int depth;
};
// Tested on each allocation by any thread, so it is atomic; while it is false, note() costs one
// relaxed load.
std::atomic<bool> noting{false};
Chain pending[kPending];
// Slots claimed in the current frame. It may run past kPending, so a reader has to clamp it before
// indexing pending.
std::atomic<std::size_t> pending_n{0};
struct Site {
    Chain chain;
    std::uint64_t count;
};
Site sites[kSites];
std::size_t sites_n = 0;
std::uint64_t untallied = 0;      // allocations whose chain found no room
thread_local bool inside = false; // backtrace() may allocate the first time it runs
thread_local std::uint64_t here = 0;

// Stores the caller's chain in pending for end_frame to tally. An allocation that backtrace()
// itself makes re-enters here through malloc and returns at once because inside is set, which
// stops endless recursion.
void note() {
    if (!noting.load(std::memory_order_relaxed) || inside) return;
    inside = true;
    // The fetch_add hands each thread a slot of its own without a lock, which matters because
    // taking one here would happen inside malloc. Past kPending the chain is dropped, though the
    // allocation is still counted.
    const std::size_t i = pending_n.fetch_add(1, std::memory_order_relaxed);
    if (i < kPending) pending[i].depth = backtrace(pending[i].pc, kDepth);
    inside = false;
}

// A null result from malloc, calloc, realloc or the aligned calls that pass straight through is
// counted too: it is calls that are tallied, not blocks or bytes.
void* counted(void* p) {
    count.fetch_add(1, std::memory_order_relaxed);
    ++here;
    note();
    return p;
}

// Equal depths are checked first, so only the filled part of each pc array is compared.
bool same(const Chain& a, const Chain& b) {
    return a.depth == b.depth && std::equal(a.pc, a.pc + a.depth, b.pc);
}

// "function (library)" for a return address, or "library+offset" where the library does not
// name its function.
std::string name_of(void* pc) {
    Dl_info info{};
    if (!dladdr(pc, &info) || !info.dli_fname) return "?";
    std::string lib = info.dli_fname;
    lib = lib.substr(lib.find_last_of('/') + 1);
    if (!info.dli_sname) {
        char at[32];
        // The offset from the library's load base stays the same wherever the library is mapped.
        std::snprintf(at, sizeof at, "+0x%zx",
                      static_cast<std::size_t>(static_cast<char*>(pc) - static_cast<char*>(info.dli_fbase)));
        return lib + at;
    }
    int status = 0;
    char* plain = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    // Demangling fails for plain C names such as malloc, which are then used as they stand.
    std::string fn = status == 0 && plain ? plain : info.dli_sname;
    std::free(plain);
    if (fn.size() > 100) fn = fn.substr(0, 97) + "...";
    return fn + " (" + lib + ")";
}

// The allocation function a chain starts in: the call site is the frame after it.
bool is_allocation(const std::string& name) {
    // The trailing space matches the one name_of puts before "(library)", so "malloc (libc.so.6)"
    // matches but "malloc_usable_size (libc.so.6)" does not. "operator new" has none because its
    // parameter list or "[]" follows directly.
    for (const char* fn :
         {"malloc ", "calloc ", "realloc ", "operator new", "posix_memalign ", "aligned_alloc ", "memalign "})
        if (name.rfind(fn, 0) == 0) return true;
    return false;
}
} // namespace

std::uint64_t bench::allocations() {
    return count.load(std::memory_order_relaxed);
}

std::uint64_t bench::allocations_here() {
    return here;
}

void bench::note_sites(bool on) {
    if (on) {
        void* warm[2];
        backtrace(warm, 2); // loads the unwinder now, not inside an allocation
    }
    noting.store(on, std::memory_order_relaxed);
}

void bench::end_frame(bool keep) {
    // The exchange empties the list even when the frame is not kept, so its chains cannot leak
    // into the next one.
    const std::size_t n = std::min(pending_n.exchange(0), kPending);
    if (!keep) return;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t s = 0;
        while (s < sites_n && !same(sites[s].chain, pending[i])) ++s;
        if (s == sites_n) {
            // With the table full, chains already in it go on being counted; only new ones fall to
            // untallied.
            if (sites_n == kSites) {
                ++untallied;
                continue;
            }
            sites[sites_n++] = {pending[i], 0};
        }
        ++sites[s].count;
    }
}

void bench::print_sites(std::FILE* out, int most) {
    // Building the names below allocates, so noting is off meanwhile and put back at the end.
    const bool was = noting.exchange(false);
    std::sort(sites, sites + sites_n, [](const Site& a, const Site& b) { return a.count > b.count; });
    for (std::size_t s = 0; s < sites_n && static_cast<int>(s) < most; ++s) {
        std::fprintf(out, "%8llu  ", static_cast<unsigned long long>(sites[s].count));
        const Chain& chain = sites[s].chain;
        int from = 0;
        // The last match wins, as allocation functions nest: with malloc at 2 and operator new at
        // 3, from ends as 4, the caller of operator new.
        for (int d = 0; d < chain.depth; ++d)
            if (is_allocation(name_of(chain.pc[d]))) from = d + 1;
        for (int d = from; d < chain.depth && d < from + 6; ++d)
            std::fprintf(out, "%s%s\n", d > from ? "          < " : "", name_of(chain.pc[d]).c_str());
        if (from >= chain.depth) std::fprintf(out, "?\n");
    }
    if (untallied)
        std::fprintf(out, "%8llu  in chains beyond the first %zu\n",
                     static_cast<unsigned long long>(untallied), kSites);
    noting.store(was);
}

extern "C" {
void* malloc(std::size_t n) {
    return counted(__libc_malloc(n));
}
void* calloc(std::size_t n, std::size_t size) {
    return counted(__libc_calloc(n, size));
}
void* realloc(void* p, std::size_t n) {
    return counted(__libc_realloc(p, n));
}
void free(void* p) {
    __libc_free(p);
}
void* memalign(std::size_t align, std::size_t n) {
    return counted(__libc_memalign(align, n));
}
void* aligned_alloc(std::size_t align, std::size_t n) {
    return counted(__libc_memalign(align, n));
}
int posix_memalign(void** out, std::size_t align, std::size_t n) {
    void* p = __libc_memalign(align, n);
    // A failure is returned as the error code, with *out untouched and nothing counted.
    if (!p) return ENOMEM;
    *out = counted(p);
    return 0;
}
}
