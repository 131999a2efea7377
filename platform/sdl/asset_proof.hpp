// What the start-up check has already decoded: each art or sound file that passed, by its kind,
// name, size and a hash of its bytes, kept in the user's cache folder so that the next start reads
// and hashes the file instead of decoding it again. A file whose bytes changed has another hash and
// is decoded again. The proof names the decoders' versions and the program itself, so a new build
// or library proves every file afresh; a proof file that is missing, cut short or altered (its
// last line is a hash of the rest) is ignored whole, and a place that cannot be written keeps none.
#pragma once

#include "engine/reflect.hpp"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

namespace sdl {

// A 64-bit hash of the bytes (FNV-1a): a file changed by accident, or edited, gets another.
std::uint64_t content_hash(std::string_view bytes);

class AssetProof {
  public:
    // Reads the proof at `path`; an empty path remembers nothing and saves nothing.
    explicit AssetProof(std::string path);

    // Whether a file of exactly these bytes, of this kind and name, passed before.
    bool holds(engine::AssetKind kind, const std::string& file, std::string_view bytes) const;
    // Remembers that these bytes passed.
    void add(engine::AssetKind kind, const std::string& file, std::string_view bytes);
    // Writes the proof when something was added since it was read (through the one file writer);
    // what went wrong, empty on success or when there was nothing to write.
    std::string save();

    // The text a proof file starts with on this build: what a file's passing depends on.
    static std::string header();

  private:
    using Entry = std::tuple<engine::AssetKind, std::string, std::uint64_t, std::uint64_t>;
    static Entry entry(engine::AssetKind kind, const std::string& file, std::string_view bytes);

    std::string path_;
    std::set<Entry> entries_;
    bool changed_ = false;
};

// $XDG_CACHE_HOME/shopping-day/WHAT-<a hash of the program's path>, or the same under ~/.cache;
// empty when neither is set or the system does not say where the program is.
std::string cache_path(const std::string& what);
std::string default_proof_path(); // cache_path("proven-files")

} // namespace sdl
