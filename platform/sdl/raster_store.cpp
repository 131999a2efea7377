// Rasters kept on the disk between starts.
#include "platform/sdl/raster_store.hpp"

#include "platform/sdl/asset_proof.hpp"
#include "platform/sdl/file_writer.hpp"

#include <cstdio>
#include <cstring>
#include <filesystem>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace sdl {

namespace {
constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;
constexpr const char* kSuffix = ".raster";

std::string hex(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// A hash of the pixels, eight bytes at a time: a megabyte costs well under a millisecond.
std::uint64_t pixels_hash(const SDL_Surface* s) {
    std::uint64_t h =
        0x9e3779b97f4a7c15ull ^ (static_cast<std::uint64_t>(s->w) << 32 | static_cast<unsigned>(s->h));
    const std::size_t row = static_cast<std::size_t>(s->w) * 4;
    for (int y = 0; y < s->h; ++y) {
        const auto* bytes = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        std::size_t i = 0;
        for (; i + 8 <= row; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, bytes + i, 8);
            h = (h ^ w) * 0xff51afd7ed558ccdull;
            h ^= h >> 29;
        }
        for (; i < row; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
    }
    return h;
}

std::string key_line(const RasterStore::Key& k) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "raster %016llx %zu %dx%d part %d %d %d %d flip %d %d",
                  static_cast<unsigned long long>(k.art_hash), k.art_bytes, k.width, k.height, k.part.x,
                  k.part.y, k.part.w, k.part.h, k.flip_x ? 1 : 0, k.flip_y ? 1 : 0);
    return buf;
}
} // namespace

RasterStore::RasterStore(std::string folder) : folder_(std::move(folder)), header_(AssetProof::header()) {
    if (header_.empty()) folder_.clear(); // rasters no build can be told apart by are never kept
}

RasterStore::~RasterStore() {
    if (writer_.joinable()) writer_.join();
}

std::string RasterStore::path_of(const Key& key) const {
    return folder_ + "/" + hex(content_hash(key_line(key))) + kSuffix;
}

SurfacePtr RasterStore::load(const Key& key) {
    if (!on() || key.part.w <= 0 || key.part.h <= 0) return nullptr;
    const std::string path = path_of(key);
    const std::string head = header_ + "\n" + key_line(key) + "\n";
    // Most rasters of a first start are not there: no surface is made for them.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, key.part.w, key.part.h, 32, kFormat));
    if (!s) {
        std::fclose(f);
        return nullptr;
    }
    // Read straight into the surface: a screen's raster is megabytes, and a second copy of it
    // would cost as much as the reading.
    const std::size_t row = static_cast<std::size_t>(key.part.w) * 4;
    std::string got(head.size(), '\0');
    std::uint64_t sealed = 0;
    bool whole = std::fread(got.data(), 1, got.size(), f) == got.size() && got == head;
    auto* pixels = static_cast<Uint8*>(s->pixels);
    for (int y = 0; whole && y < key.part.h; ++y) whole = std::fread(pixels + y * s->pitch, 1, row, f) == row;
    whole = whole && std::fread(&sealed, 1, 8, f) == 8 && std::fgetc(f) == EOF;
    std::fclose(f);
    if (!whole || sealed != pixels_hash(s.get())) return nullptr;
    ++loaded_;
    const std::lock_guard lock(mutex_);
    used_.insert(path);
    return s;
}

void RasterStore::keep(const Key& key, const SDL_Surface& s) {
    if (!on() || s.format->format != kFormat || s.w != key.part.w || s.h != key.part.h) return;
    const std::string path = path_of(key);
    std::string file = header_ + "\n" + key_line(key) + "\n";
    const std::size_t head = file.size(), row = static_cast<std::size_t>(s.w) * 4;
    file.resize(head + row * s.h);
    for (int y = 0; y < s.h; ++y)
        std::memcpy(file.data() + head + y * row, static_cast<const Uint8*>(s.pixels) + y * s.pitch, row);
    const std::uint64_t sealed = pixels_hash(&s);
    file.append(reinterpret_cast<const char*>(&sealed), 8);
    const std::lock_guard lock(mutex_);
    if (flushed_) return;
    used_.insert(path);
    kept_.emplace_back(path, std::move(file));
}

namespace {
using Kept = std::vector<std::pair<std::string, std::string>>;

// Removes the folder's files that the start did not use.
void remove_unused(const std::string& folder, const std::set<std::string>& used) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string path = it->path().string();
        std::error_code gone;
        if (path.ends_with(kSuffix) && !used.count(path)) std::filesystem::remove(it->path(), gone);
    }
}

#ifdef __EMSCRIPTEN__
// A page has one thread: its files are written after the frame that kept them is shown, one a
// task between frames, and then the page is told (it keeps the folder in the browser's storage,
// web/shell.html).
struct Writing {
    std::string folder;
    Kept kept;
    std::set<std::string> used;
    std::size_t next = 0;
};

void write_next(void* arg) {
    auto* w = static_cast<Writing*>(arg);
    if (w->next < w->kept.size()) {
        write_whole_file(w->kept[w->next].first, w->kept[w->next].second);
        w->kept[w->next++].second = {};
        emscripten_async_call(write_next, w, 0);
        return;
    }
    if (!w->kept.empty()) remove_unused(w->folder, w->used);
    delete w;
    EM_ASM({
        if (Module.rastersWritten) Module.rastersWritten();
    });
}
#else
// Writes the kept files, then removes the folder's others that the start did not use.
void write_all(const std::string& folder, const Kept& kept, const std::set<std::string>& used) {
    for (const auto& [path, file] : kept) write_whole_file(path, file);
    remove_unused(folder, used);
}
#endif
} // namespace

void RasterStore::flush() {
    const std::lock_guard lock(mutex_);
    if (flushed_) return;
    flushed_ = true;
#ifdef __EMSCRIPTEN__
    // Nothing kept (everything was read from here) leaves the folder as it should be.
    emscripten_async_call(write_next, new Writing{folder_, std::move(kept_), used_}, 0);
    kept_.clear();
#else
    if (kept_.empty()) return; // everything was read from here: the folder is as it should be
    writer_ = std::thread(write_all, folder_, std::move(kept_), used_);
#endif
}

std::string default_raster_folder() {
    return cache_path("rasters");
}

} // namespace sdl
