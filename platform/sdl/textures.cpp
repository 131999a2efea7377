// Loading, rasterising, tiling, mirroring and retiring sprite textures.
#include "platform/sdl/textures.hpp"

#include "engine/asset_path.hpp"
#include "platform/sdl/asset_proof.hpp"
#include "platform/sdl/damage.hpp"
#include "platform/sdl/svg_frame.hpp"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>
#include <tuple>

#if defined(__linux__)
#include <sched.h>
#endif

namespace sdl {

namespace {
// Beyond the renderer's own texture limit (or this, for the software renderer, which has none) a
// drawing is stretched instead.
constexpr int kLargestRaster = 8192;
constexpr std::uint64_t kKeepFrames = 300; // about five seconds at 60 frames a second
constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;
constexpr std::size_t kPrefetchSizesPerImage = 4; // a burst of particles asks for many sizes
// About the side of a tile: small enough that a strip of them is a quick rasterisation as the
// camera pans, large enough that each rasterisation (which parses the whole file) covers a lot.
constexpr int kTile = 256;
constexpr std::size_t kMarginRun = 2; // tiles made ahead of a pan in one frame

// The CPUs this process may run on: pinned to one, rasterising side by side only adds overhead.
int usable_cpus() {
#if defined(__EMSCRIPTEN__)
    return 1; // a page has one thread
#else
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
#endif
}

// Runs work(i) for i in [0, n) on up to `most` threads, this one among them. The only pool: the
// work itself starts no threads.
// A worker's SDL error text lives in SDL's storage for that thread, which SDL frees only for
// threads it made itself; ours hand it back before they end.
struct WorkerErrors {
    ~WorkerErrors() { SDL_TLSCleanup(); }
};

template <class F> void side_by_side(std::size_t n, int most, F&& work) {
    const std::size_t workers = std::min<std::size_t>(n, static_cast<std::size_t>(std::clamp(most, 1, 8)));
    std::atomic<std::size_t> next{0};
    const auto run = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < n;) work(i);
    };
#ifdef __EMSCRIPTEN__
    (void)workers;
    run();
#else
    std::vector<std::jthread> pool;
    for (std::size_t i = 1; i < workers; ++i)
        pool.emplace_back([&run] {
            const WorkerErrors on_exit;
            run();
        });
    run();
#endif
}

bool ends_with(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && std::equal(tail.rbegin(), tail.rend(), s.rbegin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

// Mirrors the pixels in place; the surface is 32-bit.
void mirror(SDL_Surface* s, bool flip_x, bool flip_y) {
    auto* pixels = static_cast<std::uint8_t*>(s->pixels);
    const auto row = [&](int y) { return reinterpret_cast<std::uint32_t*>(pixels + y * s->pitch); };
    if (flip_x)
        for (int y = 0; y < s->h; ++y) std::reverse(row(y), row(y) + s->w);
    if (flip_y)
        for (int y = 0; y < s->h / 2; ++y) std::swap_ranges(row(y), row(y) + s->w, row(s->h - 1 - y));
}

SurfacePtr decode(std::string_view bytes, bool svg, int width) {
    if (svg && !svg_has_picture(bytes)) {
        SDL_SetError("not a drawing");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    SurfacePtr s(svg ? IMG_LoadSizedSVG_RW(rw, width, 0) : IMG_Load_RW(rw, 0));
    SDL_RWclose(rw);
    // One layout for every raster: the software renderer's blending is quickest on ARGB8888.
    if (s && s->format->format != kFormat) s.reset(SDL_ConvertSurfaceFormat(s.get(), kFormat, 0));
    if (s && (s->w <= 0 || s->h <= 0)) s.reset();
    return s;
}

// Whether every pixel of the rectangle is fully covered: a background usually is, and copying it
// without blending is several times quicker on the software renderer.
bool opaque(SDL_Surface* s, SDL_Rect r) {
    const Uint32 alpha = s->format->Amask;
    if (!alpha) return true;
    for (int y = r.y; y < r.y + r.h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = r.x; x < r.x + r.w; ++x)
            if ((row[x] & alpha) != alpha) return false;
    }
    return true;
}

// The part (x, y, w, h) of the drawing rasterised at width x height; null when its root element
// cannot be reframed.
SurfacePtr rasterise_part(const std::vector<char>& bytes, int width, int height, SDL_Rect part) {
    const auto framed =
        reframe_svg({bytes.data(), bytes.size()}, width, height, part.x, part.y, part.w, part.h);
    if (!framed) return nullptr;
    SurfacePtr s = decode(*framed, true, 0);
    return s && s->w == part.w && s->h == part.h ? std::move(s) : nullptr;
}

} // namespace

TextureCache::Grid TextureCache::Grid::for_view(int start, int length) {
    const int tiles = std::max(1, (length + kTile - 1) / kTile);
    const int tile = std::max(1, (length + tiles - 1) / tiles);
    return {(start % tile + tile) % tile, tile};
}

std::pair<int, int> TextureCache::Grid::span(int cell, int side) const {
    return {std::max(0, origin + (cell - 1) * tile), std::min(side, origin + cell * tile)};
}

TextureCache::TextureCache(SDL_Renderer* renderer, std::string art_dir, LogFn log, std::string raster_folder)
    : renderer_(renderer), art_dir_(std::move(art_dir)), log_(std::move(log)) {
    if (!raster_folder.empty()) store_ = std::make_unique<RasterStore>(std::move(raster_folder));
    if (store_ && !store_->on()) store_.reset();
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0 &&
        info.max_texture_height > 0)
        max_pixels_ = std::min({info.max_texture_width, info.max_texture_height, kLargestRaster});
}

TextureCache::Image& TextureCache::image(const std::string& name) {
    auto [it, fresh] = images_.try_emplace(name);
    if (!fresh) return it->second;
    Image& img = it->second;
    img.svg = ends_with(name, ".svg");
    // Layouts are checked at start; a name made at run time is held to the same folder.
    if (const std::string why = engine::asset_path_problem(name); !why.empty()) {
        img.failed = true;
        log_("refusing image " + name + ": " + why);
        return img;
    }
    const std::string path = art_dir_ + "/" + name;
    std::ifstream in(path, std::ios::binary);
    img.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in || img.bytes.empty()) {
        img.failed = true;
        log_("cannot read image " + path);
    }
    if (store_ && img.svg) img.hash = content_hash({img.bytes.data(), img.bytes.size()});
    return img;
}

void TextureCache::rasterise(Job& job) {
    const Image& img = *job.image;
    const RasterSize size = job.size;
    // Drawings only: a picture file is read as quickly as a kept raster would be.
    const RasterStore::Key key{img.hash,   img.bytes.size(), size.w, size.h, {0, 0, size.w, size.h},
                               job.flip_x, job.flip_y};
    if (job.store && img.svg) {
        if ((job.surface = job.store->load(key))) {
            job.opaque = opaque(job.surface.get(), {0, 0, size.w, size.h});
            return;
        }
    }
    SurfacePtr s = img.svg ? rasterise_part(img.bytes, size.w, size.h, {0, 0, size.w, size.h}) : nullptr;
    const std::string_view bytes(img.bytes.data(), img.bytes.size());
    if (!s) s = decode(bytes, img.svg, size.w);
    if (s && img.svg && s->h < size.h - 1) {
        // The art is wider than drawn: rasterise wide enough for the height too.
        const float aspect = static_cast<float>(s->w) / static_cast<float>(s->h);
        s = decode(bytes, true, std::min(job.max_side, static_cast<int>(std::ceil(size.h * aspect - 0.01f))));
    }
    if (!s) {
        job.error = IMG_GetError();
        return;
    }
    if (img.svg && (std::abs(s->w - size.w) > 1 || std::abs(s->h - size.h) > 1)) {
        // Other proportions than the art: stretched once here rather than at every draw.
        SurfacePtr fitted(SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, kFormat));
        if (fitted && SDL_SoftStretchLinear(s.get(), nullptr, fitted.get(), nullptr) == 0)
            s = std::move(fitted);
    }
    if (job.flip_x || job.flip_y) mirror(s.get(), job.flip_x, job.flip_y);
    job.opaque = opaque(s.get(), {0, 0, s->w, s->h});
    if (job.store && img.svg) job.store->keep(key, *s);
    job.surface = std::move(s);
}

TextureCache::Texture TextureCache::adopt(Job& job) {
    Image& img = *job.image;
    if (!job.surface) {
        if (img.rasters.empty() && !img.failed) {
            img.failed = true; // not art SDL_image can read: say so once and draw nothing
            img.bytes.clear();
            log_("cannot read image " + art_dir_ + "/" + job.name + ": " + job.error);
        }
        return {};
    }
    // The texture is the one copy kept: the surface goes when this returns.
    const SurfacePtr surface = std::move(job.surface);
    TexturePtr tex(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!tex) {
        log_("cannot make a texture for " + job.name + ": " + SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeLinear);
    const int w = surface->w, h = surface->h;
    ++made_;
    ++img.made;
    const std::uint64_t serial = new_serial();
    img.rasters.push_back(
        {job.size, job.flip_x, job.flip_y, std::move(tex), w, h, job.opaque, frame_, serial});
    return {img.rasters.back().texture.get(), w, h, job.opaque, serial};
}

TextureCache::Texture TextureCache::raster(const std::string& name, Image& img, RasterSize size, bool flip_x,
                                           bool flip_y) {
    for (Raster& r : img.rasters)
        if (r.size == size && r.flip_x == flip_x && r.flip_y == flip_y) {
            r.last_used = frame_;
            return {r.texture.get(), r.texture_w, r.texture_h, r.opaque, r.serial};
        }
    Job job{name, &img, size, flip_x, flip_y, nullptr, false, {}, max_pixels_, store_.get()};
    rasterise(job);
    return adopt(job);
}

TextureCache::Texture TextureCache::get(const std::string& name, float pixel_w, float pixel_h, float reach_w,
                                        float reach_h, bool flip_x, bool flip_y) {
    Image& img = image(name);
    if (img.failed) return {};
    if (!img.svg) return raster(name, img, {}, flip_x, flip_y);
    const RasterSize exact{raster_side(pixel_w, max_pixels_), raster_side(pixel_h, max_pixels_)};
    const RasterSize reach{raster_side(reach_w, max_pixels_), raster_side(reach_h, max_pixels_)};
    const bool still = img.asked.ask(exact, frame_);
    sizes_.clear();
    for (const Raster& r : img.rasters)
        if (r.flip_x == flip_x && r.flip_y == flip_y) sizes_.push_back(r.size);
    const RasterPick pick = pick_raster(sizes_, exact, reach, still);
    if (pick.index < 0)
        return raster(name, img, {std::min(pick.make.w, max_pixels_), std::min(pick.make.h, max_pixels_)},
                      flip_x, flip_y);
    return raster(name, img, sizes_[static_cast<std::size_t>(pick.index)], flip_x, flip_y);
}

void TextureCache::prefetch(std::span<const Request> requests) {
    std::vector<Job> jobs;
    for (const Request& r : requests) {
        Image& img = image(*r.image);
        if (img.failed || !img.rasters.empty()) continue;
        RasterSize size{};
        if (img.svg) {
            const RasterSize exact{raster_side(r.pixel_w, max_pixels_), raster_side(r.pixel_h, max_pixels_)};
            const RasterSize reach{raster_side(r.reach_w, max_pixels_), raster_side(r.reach_h, max_pixels_)};
            size = pick_raster({}, exact, reach, true).make;
        }
        std::size_t sizes_of_image = 0;
        bool known = false;
        for (const Job& j : jobs) {
            if (j.image != &img) continue;
            ++sizes_of_image;
            known = known || (j.size == size && j.flip_x == r.flip_x && j.flip_y == r.flip_y);
        }
        if (!known && sizes_of_image < kPrefetchSizesPerImage)
            jobs.push_back(
                {*r.image, &img, size, r.flip_x, r.flip_y, nullptr, false, {}, max_pixels_, store_.get()});
    }
    if (jobs.empty()) return;
    side_by_side(jobs.size(), usable_cpus(), [&](std::size_t i) { rasterise(jobs[i]); });
    for (Job& j : jobs) adopt(j);
}

bool TextureCache::tiles(const std::string& name, int width, int height, bool flip_x, bool flip_y,
                         SDL_Rect visible, int margin, std::vector<Tile>* out) {
    Image& img = image(name);
    if (img.failed || !img.svg || img.untileable) return false;
    auto set = std::find_if(img.tile_sets.begin(), img.tile_sets.end(), [&](const TileSet& s) {
        return s.size == RasterSize{width, height} && s.flip_x == flip_x && s.flip_y == flip_y;
    });
    if (set == img.tile_sets.end()) {
        img.tile_sets.push_back({{width, height},
                                 flip_x,
                                 flip_y,
                                 Grid::for_view(visible.x, visible.w),
                                 Grid::for_view(visible.y, visible.h),
                                 {},
                                 visible});
        set = img.tile_sets.end() - 1;
    }
    // The cells a rectangle meets, clipped to the drawing; none when it misses the drawing.
    struct Cells {
        int c0, c1, r0, r1;
    };
    const auto cells = [&](SDL_Rect r) -> std::optional<Cells> {
        const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
        const int x1 = std::min(width, r.x + r.w), y1 = std::min(height, r.y + r.h);
        if (x0 >= x1 || y0 >= y1) return std::nullopt;
        return Cells{set->x.cell_of(x0), set->x.cell_of(x1 - 1), set->y.cell_of(y0), set->y.cell_of(y1 - 1)};
    };
    const auto find = [&](int c, int r) {
        return std::find_if(set->tiles.begin(), set->tiles.end(),
                            [&](const TileEntry& t) { return t.col == c && t.row == r; });
    };
    const auto seen = cells(visible);
    if (!seen) return true;
    // What is in view is made now. While the view pans, the margin on the side it moves towards
    // is made too, a couple of tiles a frame and only in a frame with nothing else to make, so a
    // pan finds the next strip ready rather than making it all in the frame it comes into view.
    const int dx = visible.x - set->last_view.x, dy = visible.y - set->last_view.y;
    set->last_view = visible;
    SDL_Rect ahead = visible;
    if (dx > 0) ahead.w += margin;
    if (dx < 0) ahead.x -= margin, ahead.w += margin;
    if (dy > 0) ahead.h += margin;
    if (dy < 0) ahead.y -= margin, ahead.h += margin;
    for (const bool in_view : {true, false}) {
        if (!in_view && (!out || (dx == 0 && dy == 0) || margin_frame_ == frame_)) break;
        const auto span = cells(in_view ? visible : ahead);
        missing_.clear();
        for (int c = span->c0; c <= span->c1; ++c)
            for (int r = span->r0; r <= span->r1; ++r) {
                if (auto t = find(c, r); t != set->tiles.end())
                    t->last_used = frame_;
                else
                    missing_.emplace_back(c, r);
            }
        if (missing_.empty()) continue;
        margin_frame_ = frame_; // tiles made in view this frame leave no room for a margin either
        if (!make_tiles(img, *set, missing_, !in_view || !out)) {
            img.untileable = true;
            img.tile_sets.clear();
            return false;
        }
        break;
    }
    if (!out) return true;
    for (int c = seen->c0; c <= seen->c1; ++c)
        for (int r = seen->r0; r <= seen->r1; ++r)
            if (auto t = find(c, r); t != set->tiles.end())
                out->push_back({t->texture.get(), t->at, t->opaque, t->serial});
    return true;
}

void TextureCache::keep(const std::string& name) {
    const auto it = images_.find(name);
    if (it == images_.end()) return;
    for (Raster& r : it->second.rasters) r.last_used = frame_;
    for (TileSet& set : it->second.tile_sets)
        for (TileEntry& t : set.tiles) t.last_used = frame_;
}

bool TextureCache::make_tiles(Image& img, TileSet& set, std::vector<std::pair<int, int>>& missing,
                              bool one_run) {
    // One rasterisation per run of missing tiles down a column, side by side; on a single CPU one
    // for them all, since every rasterisation parses the whole file again. `one_run`: only the
    // first tiles of the first run, to spread the work of a margin over frames.
    struct Part {
        SDL_Rect rect;
        SurfacePtr surface;
    };
    const auto rect_of = [&](int c0, int c1, int r0, int r1) {
        const auto [x0, xe] = set.x.span(c0, set.size.w);
        const auto [x1, x1e] = set.x.span(c1, set.size.w);
        const auto [y0, ye] = set.y.span(r0, set.size.h);
        const auto [y1, y1e] = set.y.span(r1, set.size.h);
        (void)xe, (void)ye;
        return SDL_Rect{x0, y0, x1e - x0, y1e - y0};
    };
    std::vector<Part> parts;
    const int cpus = usable_cpus();
    // Runs of missing tiles, each rasterised as one part. Rasterising walks every edge of the
    // drawing that crosses a row on every row of the part, wherever across it lies, so a part a
    // tile high and the view wide costs a fraction of one a tile wide and the view high: the
    // tiles in view go in runs along their row. A margin's few tiles (`one_run`) go down their
    // column, as `missing` lists them.
    if (!one_run)
        std::sort(missing.begin(), missing.end(), [](const auto& a, const auto& b) {
            return std::tie(a.second, a.first) < std::tie(b.second, b.first);
        });
    for (std::size_t i = 0; i < missing.size();) {
        const auto runs_on = [&](std::size_t j) {
            const auto [c, r] = missing[j];
            const auto [before_c, before_r] = missing[j - 1];
            return one_run ? c == before_c && r == before_r + 1 && j - i < kMarginRun
                           : r == before_r && c == before_c + 1;
        };
        std::size_t j = i + 1;
        while (j < missing.size() && runs_on(j)) ++j;
        parts.push_back(
            {rect_of(missing[i].first, missing[j - 1].first, missing[i].second, missing[j - 1].second),
             nullptr});
        if (one_run) {
            missing.resize(j);
            break;
        }
        i = j;
    }
    if (cpus == 1 && parts.size() > 1) {
        SDL_Rect all = parts.front().rect;
        for (const Part& p : parts) SDL_UnionRect(&all, &p.rect, &all);
        parts.clear();
        parts.push_back({all, nullptr});
    }
    std::erase_if(parts, [](const Part& p) { return p.rect.w <= 0 || p.rect.h <= 0; });
    side_by_side(parts.size(), cpus, [&](std::size_t i) {
        // A mirrored drawing's part is the art's part on the other side, mirrored.
        SDL_Rect art = parts[i].rect;
        if (set.flip_x) art.x = set.size.w - art.x - art.w;
        if (set.flip_y) art.y = set.size.h - art.y - art.h;
        const RasterStore::Key key{img.hash, img.bytes.size(), set.size.w, set.size.h,
                                   art,      set.flip_x,       set.flip_y};
        if (store_ && (parts[i].surface = store_->load(key))) return;
        parts[i].surface = rasterise_part(img.bytes, set.size.w, set.size.h, art);
        if (parts[i].surface && (set.flip_x || set.flip_y))
            mirror(parts[i].surface.get(), set.flip_x, set.flip_y);
        if (store_ && parts[i].surface) store_->keep(key, *parts[i].surface);
    });
    for (Part& part : parts) {
        if (!part.surface) return false;
        SDL_Surface* s = part.surface.get();
        for (const auto& [c, r] : missing) {
            const auto [x0, x1] = set.x.span(c, set.size.w);
            const auto [y0, y1] = set.y.span(r, set.size.h);
            const SDL_Rect at{x0, y0, x1 - x0, y1 - y0};
            if (at.w <= 0 || at.h <= 0 || at.x < part.rect.x || at.y < part.rect.y ||
                at.x + at.w > part.rect.x + part.rect.w || at.y + at.h > part.rect.y + part.rect.h)
                continue;
            const SDL_Rect local{at.x - part.rect.x, at.y - part.rect.y, at.w, at.h};
            // The tile's pixels are read where they lie in the part: no copy before the upload.
            SurfacePtr view(SDL_CreateRGBSurfaceWithFormatFrom(static_cast<std::uint8_t*>(s->pixels) +
                                                                   local.y * s->pitch + local.x * 4,
                                                               at.w, at.h, 32, s->pitch, kFormat));
            TexturePtr tex(view ? SDL_CreateTextureFromSurface(renderer_, view.get()) : nullptr);
            if (!tex) return false;
            SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeLinear);
            ++made_;
            ++img.made;
            set.tiles.push_back({c, r, at, std::move(tex), opaque(s, local), frame_, new_serial()});
        }
        part.surface.reset();
    }
    return true;
}

void TextureCache::end_frame() {
    if (store_) {
        // The first frame is drawn: what it rasterised is written for the next start, and no
        // later raster is looked for or kept.
        store_->flush();
        written_ = std::move(store_); // writing on: the cache waits for it only when it goes
    }
    ++frame_;
    if (frame_ % 60 != 0) return;
    const auto stale = [&](std::uint64_t last_used) { return frame_ - last_used > kKeepFrames; };
    for (auto& [name, img] : images_) {
        std::erase_if(img.rasters, [&](const Raster& r) { return stale(r.last_used); });
        for (TileSet& set : img.tile_sets)
            std::erase_if(set.tiles, [&](const TileEntry& t) { return stale(t.last_used); });
        std::erase_if(img.tile_sets, [](const TileSet& s) { return s.tiles.empty(); });
    }
}

void TextureCache::forget_unused() {
    for (auto& [name, img] : images_) {
        std::erase_if(img.rasters, [&](const Raster& r) { return r.last_used != frame_; });
        for (TileSet& set : img.tile_sets)
            std::erase_if(set.tiles, [&](const TileEntry& t) { return t.last_used != frame_; });
        std::erase_if(img.tile_sets, [](const TileSet& s) { return s.tiles.empty(); });
    }
}

std::uint64_t TextureCache::rasterised(const std::string& name) const {
    const auto it = images_.find(name);
    return it == images_.end() ? 0 : it->second.made;
}

bool TextureCache::holds(const std::string& name) const {
    const auto it = images_.find(name);
    return it != images_.end() && (!it->second.rasters.empty() || !it->second.tile_sets.empty());
}

std::size_t TextureCache::raster_count() const {
    std::size_t n = 0;
    for (const auto& [name, img] : images_) {
        n += img.rasters.size();
        for (const TileSet& set : img.tile_sets) n += set.tiles.size();
    }
    return n;
}

std::size_t TextureCache::raster_bytes() const {
    std::size_t n = 0;
    for (const auto& [name, img] : images_) {
        for (const Raster& r : img.rasters) n += static_cast<std::size_t>(r.texture_w) * r.texture_h * 4;
        for (const TileSet& set : img.tile_sets)
            for (const TileEntry& t : set.tiles) n += static_cast<std::size_t>(t.at.w) * t.at.h * 4;
    }
    return n;
}

} // namespace sdl
