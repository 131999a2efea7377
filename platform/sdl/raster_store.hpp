// Rasters kept between starts: what the first frame rasterised (the menu, at the window's size)
// is written to the user's cache folder once that frame is shown, so that the next start at that
// size reads its pixels instead of rasterising its art again. A raster is found by what it was
// made from: a hash of the art's bytes, the size it was drawn at, the part of it and the mirroring,
// under the program and decoder that made it (AssetProof::header). Art changed since has another
// hash and is rasterised afresh; a file cut short, altered (its pixels carry a hash) or made by
// another build is passed over. Files are written through the one file writer, on a thread of
// their own, and a folder that cannot be written keeps nothing.
#pragma once

#include "platform/sdl/sdl_ptr.hpp"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace sdl {

class RasterStore {
  public:
    struct Key {
        std::uint64_t art_hash = 0; // content_hash of the art file's bytes
        std::size_t art_bytes = 0;
        int width = 0, height = 0; // the whole drawing's raster size
        SDL_Rect part{};           // the part of it rasterised
        bool flip_x = false, flip_y = false;
    };

    // `folder`: where the rasters are kept; empty keeps none.
    explicit RasterStore(std::string folder);
    ~RasterStore(); // waits for the writing to end
    RasterStore(const RasterStore&) = delete;
    RasterStore& operator=(const RasterStore&) = delete;

    bool on() const { return !folder_.empty(); }
    // The raster kept for the key (ARGB8888, `part`'s size), or null. Safe on any thread.
    SurfacePtr load(const Key& key);
    // Takes a copy of the raster to write at flush(). Safe on any thread.
    void keep(const Key& key, const SDL_Surface& s);
    // Writes what was kept, on the store's thread, and then removes the files of the folder that
    // this start neither read nor wrote (other sizes, art changed since). Once; later keeps are
    // dropped.
    void flush();
    // How many rasters load() found.
    std::size_t loaded() const { return loaded_; }

  private:
    std::string path_of(const Key& key) const;

    std::string folder_, header_;
    std::mutex mutex_;
    std::set<std::string> used_;                            // files read or kept by this start
    std::vector<std::pair<std::string, std::string>> kept_; // path, whole file
    bool flushed_ = false;
    std::atomic<std::size_t> loaded_{0};
    std::thread writer_;
};

// $XDG_CACHE_HOME/shopping-day/rasters-<a hash of the program's path>, or the same under
// ~/.cache; empty where there is no proof either (asset_proof.hpp).
std::string default_raster_folder();

} // namespace sdl
