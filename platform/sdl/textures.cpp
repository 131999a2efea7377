// Loading, rasterising, tiling, mirroring and retiring sprite textures.
#include "platform/sdl/textures.hpp"

#include "engine/asset_path.hpp"
#include "platform/sdl/asset_proof.hpp"
#include "platform/sdl/blit.hpp"
#include "platform/sdl/damage.hpp"
#include "platform/sdl/svg_shapes.hpp"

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
// A drawing's parsed shapes outlast its last piece of work by a second or two (the work still to
// do keeps them too), so a pan's next strip finds them.
constexpr std::uint64_t kKeepShapesFrames = 60;
constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;
constexpr std::size_t kPrefetchSizesPerImage = 4; // a burst of particles asks for many sizes
// About the side of a tile: small enough that a strip of them is a quick rasterisation as the
// camera pans, large enough that each rasterisation (which parses the whole file) covers a lot.
constexpr int kTile = 256;
constexpr std::size_t kMarginRun = 2; // tiles made ahead of a pan in one frame
// A draft is a third of its drawing's size (a ninth of the pixels: at three pixels a point, one
// a point); art smaller than this is quick enough to make at its size.
constexpr int kDraft = 3;
constexpr long kDraftFrom = 256 * 256;
// Tiles a piece of work ahead: a page does a piece in a frame, so there it is a tile; a worker
// thread takes runs along a row, which cost less a tile.
#ifdef __EMSCRIPTEN__
constexpr std::size_t kAheadRun = 1;
#else
constexpr std::size_t kAheadRun = 0;
#endif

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

long area_of(RasterSize r) {
    return static_cast<long>(r.w) * r.h;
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

// A picture file (PNG) at its own size.
SurfacePtr decode(std::string_view bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    SurfacePtr s(IMG_Load_RW(rw, 0));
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

// The one colour of every pixel of the rectangle, if it has one.
std::optional<Uint32> one_colour(SDL_Surface* s, SDL_Rect r) {
    const auto* pixels = static_cast<const std::uint8_t*>(s->pixels);
    const Uint32 first = *reinterpret_cast<const Uint32*>(pixels + r.y * s->pitch + r.x * 4);
    for (int y = r.y; y < r.y + r.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(pixels + y * s->pitch) + r.x;
        if (std::any_of(row, row + r.w, [&](Uint32 p) { return p != first; })) return std::nullopt;
    }
    return first;
}

// The part (x, y, w, h) of the drawing rasterised at width x height; null when the drawing has no
// view box to stretch.
SurfacePtr rasterise_part(const SvgShapes& shapes, int width, int height, SDL_Rect part) {
    if (!shapes.framed()) return nullptr;
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, part.w, part.h, 32, kFormat));
    if (!s) return nullptr;
    if (!shapes.rasterise(width, height, {part.x, part.y, part.w, part.h},
                          static_cast<std::uint32_t*>(s->pixels), s->pitch))
        return nullptr;
    return s;
}

// A drawing with no view box at its own proportions, `width` pixels wide.
SurfacePtr rasterise_own(const SvgShapes& shapes, int width) {
    const auto [w, h] = shapes.own_size(width);
    if (w <= 0 || h <= 0) return nullptr;
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kFormat));
    if (s) shapes.rasterise_own(width, static_cast<std::uint32_t*>(s->pixels), s->pitch);
    return s;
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
    std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
    if (!in || bytes.empty()) {
        img.failed = true;
        log_("cannot read image " + path);
    } else {
        img.bytes = std::make_shared<const std::vector<char>>(std::move(bytes));
        if (store_ && img.svg) img.hash = content_hash({img.bytes->data(), img.bytes->size()});
    }
    return img;
}

TextureCache::Job TextureCache::job_for(const std::string& name, Image& img, RasterSize size, bool flip_x,
                                        bool flip_y) {
    Job job{};
    job.name = name;
    job.image = &img;
    job.size = size;
    job.flip_x = flip_x;
    job.flip_y = flip_y;
    job.max_side = max_pixels_;
    job.bytes = img.bytes;
    job.svg = img.svg;
    job.hash = img.hash;
    job.store = store_.get();
    if (img.svg && img.bytes) {
        if (!img.drawing) img.drawing = std::make_shared<SvgDrawing>(img.bytes);
        img.drawing_used = frame_;
        job.drawing = img.drawing;
    }
    return job;
}

void TextureCache::rasterise(Job& job) {
    const RasterSize size = job.size;
    if (!job.svg) {
        const std::vector<char>& file = *job.bytes;
        if (!(job.surface = decode({file.data(), file.size()}))) {
            job.error = IMG_GetError();
            return;
        }
        if (job.flip_x || job.flip_y) mirror(job.surface.get(), job.flip_x, job.flip_y);
        job.opaque = opaque(job.surface.get(), {0, 0, job.surface->w, job.surface->h});
        return;
    }
    const std::size_t file_size = job.drawing->file().size();
    if (job.part) {
        // A mirrored drawing's part is the art's part on the other side, mirrored.
        SDL_Rect art = *job.part;
        if (job.flip_x) art.x = size.w - art.x - art.w;
        if (job.flip_y) art.y = size.h - art.y - art.h;
        const RasterStore::Key key{job.hash, file_size, size.w, size.h, art, job.flip_x, job.flip_y};
        if (job.store && (job.surface = job.store->load(key))) return;
        const SvgShapes* shapes = job.drawing->shapes();
        job.surface = shapes ? rasterise_part(*shapes, size.w, size.h, art) : nullptr;
        if (job.surface && (job.flip_x || job.flip_y)) mirror(job.surface.get(), job.flip_x, job.flip_y);
        if (job.store && job.surface) job.store->keep(key, *job.surface);
        return;
    }
    const RasterStore::Key key{job.hash,   file_size, size.w, size.h, {0, 0, size.w, size.h},
                               job.flip_x, job.flip_y};
    if (job.store && (job.surface = job.store->load(key))) {
        job.opaque = opaque(job.surface.get(), {0, 0, size.w, size.h});
        return;
    }
    const SvgShapes* shapes = job.drawing->shapes();
    if (!shapes) {
        job.error = "not a drawing";
        return;
    }
    SurfacePtr s = rasterise_part(*shapes, size.w, size.h, {0, 0, size.w, size.h});
    if (!s) s = rasterise_own(*shapes, size.w);
    if (s && !shapes->framed() && s->h < size.h - 1) {
        // The art is wider than drawn: rasterise wide enough for the height too.
        const float aspect = static_cast<float>(s->w) / static_cast<float>(s->h);
        s = rasterise_own(*shapes,
                          std::min(job.max_side, static_cast<int>(std::ceil(size.h * aspect - 0.01f))));
    }
    if (!s) {
        job.error = "cannot rasterise it";
        return;
    }
    if (std::abs(s->w - size.w) > 1 || std::abs(s->h - size.h) > 1) {
        // Other proportions than the art: stretched once here rather than at every draw.
        SurfacePtr fitted(SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, kFormat));
        if (fitted && SDL_SoftStretchLinear(s.get(), nullptr, fitted.get(), nullptr) == 0)
            s = std::move(fitted);
    }
    if (job.flip_x || job.flip_y) mirror(s.get(), job.flip_x, job.flip_y);
    job.opaque = opaque(s.get(), {0, 0, s->w, s->h});
    if (job.store) job.store->keep(key, *s);
    job.surface = std::move(s);
}

bool TextureCache::rasterise_step(Job& job, std::size_t slice) {
    const int w = job.size.w, h = job.size.h;
    if (slice == 0 || job.part || !job.svg || job.store ||
        static_cast<std::size_t>(area_of(job.size)) <= slice) {
        rasterise(job);
        return true;
    }
    const SvgShapes* shapes = job.drawing->shapes(); // the first step parses, if no other work did
    if (!shapes || !shapes->framed()) {
        rasterise(job);
        return true;
    }
    if (!job.surface) {
        job.surface.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kFormat));
        if (!job.surface) job.error = SDL_GetError();
        return !job.surface;
    }
    SDL_Surface* s = job.surface.get();
    const int rows = std::clamp(static_cast<int>(slice / static_cast<std::size_t>(w)), 1, h - job.rows_done);
    auto* band =
        static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(job.rows_done) * s->pitch;
    shapes->rasterise(w, h, {0, job.rows_done, w, rows}, reinterpret_cast<std::uint32_t*>(band), s->pitch);
    job.rows_done += rows;
    if (job.rows_done < h) return false;
    if (job.flip_x || job.flip_y) mirror(s, job.flip_x, job.flip_y);
    job.opaque = opaque(s, {0, 0, w, h});
    return true;
}

TextureCache::Texture TextureCache::adopt(Job& job) {
    Image& img = *job.image;
    if (!job.surface) {
        if (img.rasters.empty() && !img.failed) {
            img.failed = true; // not art SDL_image can read: say so once and draw nothing
            img.bytes.reset();
            log_("cannot read image " + art_dir_ + "/" + job.name + ": " + job.error);
        }
        return {};
    }
    // The texture is the one copy kept: the surface goes when this returns.
    const SurfacePtr surface = std::move(job.surface);
    TexturePtr tex(upload(renderer_, surface.get()));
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
    img.rasters.push_back({job.size, job.flip_x, job.flip_y, std::move(tex), w, h, job.opaque, frame_, serial,
                           false, job.wanted});
    return {img.rasters.back().texture.get(), w, h, job.opaque, serial};
}

TextureCache::Texture TextureCache::raster(const std::string& name, Image& img, RasterSize size) {
    for (Raster& r : img.rasters)
        if (r.size == size && !r.flip_x && !r.flip_y) {
            r.last_used = frame_;
            return {r.texture.get(), r.texture_w, r.texture_h, r.opaque, r.serial};
        }
    Job job = job_for(name, img, size, false, false);
    rasterise(job);
    ++made_here_;
    return adopt(job);
}

TextureCache::Texture TextureCache::get(const std::string& name, float pixel_w, float pixel_h, float reach_w,
                                        float reach_h) {
    Image& img = image(name);
    if (img.failed) return {};
    if (!img.svg) return raster(name, img, {});
    if (Raster* d = draft_of(img, false, false)) {
        // A draft stands in until its raster has come from the worker.
        const bool coming = std::any_of(ahead_.begin(), ahead_.end(), [&](const std::unique_ptr<Job>& j) {
            return j->image == &img && !j->part && !j->flip_x && !j->flip_y;
        });
        if (coming) {
            d->last_used = frame_;
            return {d->texture.get(), d->texture_w, d->texture_h, d->opaque, d->serial};
        }
        std::erase_if(img.rasters, [d](const Raster& r) { return &r == d; });
    }
    const RasterSize exact{raster_side(pixel_w, max_pixels_), raster_side(pixel_h, max_pixels_)};
    const RasterSize reach{raster_side(reach_w, max_pixels_), raster_side(reach_h, max_pixels_)};
    const bool still = img.asked.ask(exact, frame_);
    sizes_.clear();
    for (const Raster& r : img.rasters)
        if (!r.flip_x && !r.flip_y) sizes_.push_back(r.size);
    const RasterPick pick = pick_raster(sizes_, exact, reach, still);
    if (pick.index >= 0) return raster(name, img, sizes_[static_cast<std::size_t>(pick.index)]);
    const RasterSize make{std::min(pick.make.w, max_pixels_), std::min(pick.make.h, max_pixels_)};
    if (!rest_ahead_) return raster(name, img, make);
    // Come to rest, starting a pulse: drawn from a raster it has until the worker
    // has made its own. Art that grows from next to nothing (a panel scaling open) shows once the
    // worker has made it, a frame or two into its way. Neither holds up the frame it starts in.
    const bool none = sizes_.empty();
    const Texture held = stand_in(img, exact);
    if (held || (none && area_of(exact) * 4 < area_of(make))) {
        if (!on_its_way(img, make, false, false, nullptr))
            send_ahead(job_for(name, img, make, false, false), true);
        return held;
    }
    if (drafting() && area_of(make) >= kDraftFrom) {
        send_ahead(job_for(name, img, make, false, false), true);
        return make_draft(name, img, make, false, false);
    }
    return raster(name, img, make);
}

TextureCache::Raster* TextureCache::draft_of(Image& img, bool flip_x, bool flip_y) {
    for (Raster& r : img.rasters)
        if (r.draft && r.flip_x == flip_x && r.flip_y == flip_y) return &r;
    return nullptr;
}

TextureCache::Texture TextureCache::make_draft(const std::string& name, Image& img, RasterSize size,
                                               bool flip_x, bool flip_y) {
    Job job =
        job_for(name, img, {std::max(1, size.w / kDraft), std::max(1, size.h / kDraft)}, flip_x, flip_y);
    // Kept between starts as the first frame's other rasters are: a start that finds its drafts
    // kept reads them instead of making them.
    rasterise(job);
    const Texture t = adopt(job);
    if (t) img.rasters.back().draft = true;
    return t;
}

TextureCache::Texture TextureCache::stand_in(Image& img, RasterSize exact) {
    // sizes_ holds the sizes get() found.
    const int pick = serving_raster(sizes_, exact);
    if (pick < 0) return {};
    const RasterSize size = sizes_[static_cast<std::size_t>(pick)];
    for (Raster& r : img.rasters)
        if (r.size == size && !r.flip_x && !r.flip_y) {
            r.last_used = frame_;
            return {r.texture.get(), r.texture_w, r.texture_h, r.opaque, r.serial};
        }
    return {};
}

RasterSize TextureCache::size_for(const Request& r, const Image& img) const {
    if (!img.svg) return {};
    const RasterSize exact{raster_side(r.pixel_w, max_pixels_), raster_side(r.pixel_h, max_pixels_)};
    const RasterSize reach{raster_side(r.reach_w, max_pixels_), raster_side(r.reach_h, max_pixels_)};
    const RasterPick pick = pick_raster({}, exact, reach, true);
    return {std::min(pick.make.w, max_pixels_), std::min(pick.make.h, max_pixels_)};
}

void TextureCache::prefetch(std::span<const Request> requests) {
    if (drafting()) return; // each drawing makes its draft
    std::vector<Job> jobs;
    for (const Request& r : requests) {
        Image& img = image(*r.image);
        if (img.failed || !img.rasters.empty()) continue;
        const RasterSize size = size_for(r, img);
        // Growing from next to nothing: get() leaves it to the worker.
        const RasterSize exact{raster_side(r.pixel_w, max_pixels_), raster_side(r.pixel_h, max_pixels_)};
        if (rest_ahead_ && img.svg && area_of(exact) * 4 < area_of(size)) continue;
        std::size_t sizes_of_image = 0;
        bool known = false;
        for (const Job& j : jobs) {
            if (j.image != &img) continue;
            ++sizes_of_image;
            known = known || (j.size == size && j.flip_x == r.flip_x && j.flip_y == r.flip_y);
        }
        if (!known && sizes_of_image < kPrefetchSizesPerImage)
            jobs.push_back(job_for(*r.image, img, size, r.flip_x, r.flip_y));
    }
    if (jobs.empty()) return;
    side_by_side(jobs.size(), usable_cpus(), [&](std::size_t i) { rasterise(jobs[i]); });
    made_here_ += jobs.size();
    for (Job& j : jobs) adopt(j);
}

TextureCache::TileSet& TextureCache::tile_set(Image& img, int width, int height, bool flip_x, bool flip_y,
                                              SDL_Rect visible) {
    auto set = std::find_if(img.tile_sets.begin(), img.tile_sets.end(), [&](const TileSet& s) {
        return s.size == RasterSize{width, height} && s.flip_x == flip_x && s.flip_y == flip_y;
    });
    if (set != img.tile_sets.end()) return *set;
    img.tile_sets.push_back({{width, height},
                             flip_x,
                             flip_y,
                             Grid::for_view(visible.x, visible.w),
                             Grid::for_view(visible.y, visible.h),
                             {},
                             visible});
    return img.tile_sets.back();
}

namespace {
// The cells of a tile set that a rectangle meets, clipped to the drawing; none when it misses it.
struct Cells {
    int c0, c1, r0, r1;
};
template <class Grid>
std::optional<Cells> cells_of(const Grid& x, const Grid& y, int width, int height, SDL_Rect r) {
    const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
    const int x1 = std::min(width, r.x + r.w), y1 = std::min(height, r.y + r.h);
    if (x0 >= x1 || y0 >= y1) return std::nullopt;
    return Cells{x.cell_of(x0), x.cell_of(x1 - 1), y.cell_of(y0), y.cell_of(y1 - 1)};
}
bool within(SDL_Rect inner, SDL_Rect outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}
} // namespace

bool TextureCache::tiles(const std::string& name, int width, int height, bool flip_x, bool flip_y,
                         SDL_Rect visible, int margin, std::vector<Tile>* out) {
    Image& img = image(name);
    if (img.failed || !img.svg || img.untileable) return false;
    TileSet* set = &tile_set(img, width, height, flip_x, flip_y, visible);
    const auto cells = [&](SDL_Rect r) { return cells_of(set->x, set->y, width, height, r); };
    const auto find = [&](int c, int r) {
        return std::find_if(set->tiles.begin(), set->tiles.end(),
                            [&](const TileEntry& t) { return t.col == c && t.row == r; });
    };
    SDL_Rect at{};
    const auto cell = [&](int c, int r) -> const SDL_Rect& {
        const auto [x0, x1] = set->x.span(c, width);
        const auto [y0, y1] = set->y.span(r, height);
        return at = {x0, y0, x1 - x0, y1 - y0};
    };
    const auto seen = cells(visible);
    if (!seen) return true;
    if (out && (drafting() || draft_of(img, flip_x, flip_y))) {
        // Drawn from a draft of the whole drawing until every tile in view has come from the worker.
        bool whole = true;
        for (int c = seen->c0; whole && c <= seen->c1; ++c)
            for (int r = seen->r0; whole && r <= seen->r1; ++r) whole = find(c, r) != set->tiles.end();
        if (!whole) {
            want_tiles(name, width, height, flip_x, flip_y, visible, true);
            Raster* d = draft_of(img, flip_x, flip_y);
            if (d) d->last_used = frame_;
            const Texture t = d ? Texture{d->texture.get(), d->texture_w, d->texture_h, d->opaque, d->serial}
                                : make_draft(name, img, {width, height}, flip_x, flip_y);
            if (t) out->push_back({t.texture, {0, 0, width, height}, t.opaque, t.serial, t.width, t.height});
            return true;
        }
        std::erase_if(img.rasters,
                      [&](const Raster& r) { return r.draft && r.flip_x == flip_x && r.flip_y == flip_y; });
    }
    // What is in view is made now. While the view pans, the margin on the side it moves towards
    // is made too, a couple of tiles a frame and only in a frame with nothing else to make (or on
    // the worker, when there is work ahead), so a pan finds the next strip ready rather than
    // making it all in the frame it comes into view.
    const int dx = visible.x - set->last_view.x, dy = visible.y - set->last_view.y;
    set->last_view = visible;
    SDL_Rect ahead = visible;
    // With a worker, a view at rest over a drawing more than twice its size along an axis (one
    // made to be panned over) has the margins on both sides of that axis made too, so a pan that
    // starts finds the tiles beside the view ready.
    const bool still = rest_ahead_ && dx == 0 && dy == 0;
    const bool pan_x = still && width > 2 * visible.w, pan_y = still && height > 2 * visible.h;
    if (dx > 0 || pan_x) ahead.w += margin;
    if (dx < 0 || pan_x) ahead.x -= margin, ahead.w += margin;
    if (dy > 0 || pan_y) ahead.h += margin;
    if (dy < 0 || pan_y) ahead.y -= margin, ahead.h += margin;
    for (const bool in_view : {true, false}) {
        if (!in_view &&
            (!out || (dx == 0 && dy == 0 && !pan_x && !pan_y) || (!rest_ahead_ && margin_frame_ == frame_)))
            break;
        const auto span = cells(in_view ? visible : ahead);
        missing_.clear();
        for (int c = span->c0; c <= span->c1; ++c)
            for (int r = span->r0; r <= span->r1; ++r) {
                if (auto t = find(c, r); t != set->tiles.end())
                    t->last_used = frame_;
                else if (in_view || !rest_ahead_ || !on_its_way(img, set->size, flip_x, flip_y, &cell(c, r)))
                    missing_.emplace_back(c, r);
            }
        if (missing_.empty()) continue;
        if (!in_view && rest_ahead_) {
            for (const SDL_Rect& part : runs_of(*set, missing_, kMarginRun, 0)) {
                Job job = job_for(name, img, set->size, flip_x, flip_y);
                job.part = part;
                send_ahead(std::move(job), true);
            }
            break;
        }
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

void TextureCache::keep(const Request& r, const SDL_Rect* visible) {
    const auto it = images_.find(*r.image);
    if (it == images_.end()) return;
    Image& img = it->second;
    if (visible && img.svg && !img.untileable) {
        const int w = static_cast<int>(std::ceil(r.pixel_w - 0.01f)),
                  h = static_cast<int>(std::ceil(r.pixel_h - 0.01f));
        for (TileSet& set : img.tile_sets) {
            if (set.size != RasterSize{w, h} || set.flip_x != r.flip_x || set.flip_y != r.flip_y) continue;
            const auto seen = cells_of(set.x, set.y, w, h, *visible);
            for (TileEntry& t : set.tiles)
                if (seen && t.col >= seen->c0 && t.col <= seen->c1 && t.row >= seen->r0 && t.row <= seen->r1)
                    t.last_used = frame_;
        }
        return;
    }
    if (Raster* have = held(img, r)) have->last_used = frame_;
}

std::vector<SDL_Rect> TextureCache::runs_of(const TileSet& set, std::vector<std::pair<int, int>>& missing,
                                            std::size_t most, std::size_t runs) const {
    // Rasterising walks every edge of the drawing that crosses a row on every row of the part,
    // wherever across it lies, so a part a tile high and the view wide costs a fraction of one a
    // tile wide and the view high: tiles go in runs along their row. A margin's few tiles (`most`
    // a run) go down their column, as `missing` lists them.
    if (most == 0)
        std::sort(missing.begin(), missing.end(), [](const auto& a, const auto& b) {
            return std::tie(a.second, a.first) < std::tie(b.second, b.first);
        });
    const auto rect_of = [&](std::pair<int, int> first, std::pair<int, int> last) {
        const auto [x0, xe] = set.x.span(first.first, set.size.w);
        const auto [x1, x1e] = set.x.span(last.first, set.size.w);
        const auto [y0, ye] = set.y.span(first.second, set.size.h);
        const auto [y1, y1e] = set.y.span(last.second, set.size.h);
        (void)xe, (void)ye, (void)x1, (void)y1;
        return SDL_Rect{x0, y0, x1e - x0, y1e - y0};
    };
    std::vector<SDL_Rect> out;
    for (std::size_t i = 0; i < missing.size() && (runs == 0 || out.size() < runs);) {
        std::size_t j = i + 1;
        const auto runs_on = [&](std::size_t k) {
            const auto [c, r] = missing[k];
            const auto [before_c, before_r] = missing[k - 1];
            return most != 0 ? c == before_c && r == before_r + 1 && k - i < most
                             : r == before_r && c == before_c + 1;
        };
        while (j < missing.size() && runs_on(j)) ++j;
        const SDL_Rect r = rect_of(missing[i], missing[j - 1]);
        if (r.w > 0 && r.h > 0) out.push_back(r);
        i = j;
    }
    return out;
}

bool TextureCache::make_tiles(Image& img, TileSet& set, std::vector<std::pair<int, int>>& missing,
                              bool one_run) {
    // One rasterisation per run of missing tiles (runs_of), side by side, from one parse of the
    // drawing; on a single CPU one for them all, since each rasterisation places every shape of
    // the drawing again. `one_run`: only the first tiles of the first run, to spread the work of a
    // margin over frames.
    struct Part {
        SDL_Rect rect;
        SurfacePtr surface;
    };
    std::vector<Part> parts;
    for (const SDL_Rect& r : runs_of(set, missing, one_run ? kMarginRun : 0, one_run ? 1 : 0))
        parts.push_back({r, nullptr});
    const int cpus = usable_cpus();
    if (cpus == 1 && parts.size() > 1) {
        SDL_Rect all = parts.front().rect;
        for (const Part& p : parts) SDL_UnionRect(&all, &p.rect, &all);
        parts.clear();
        parts.push_back({all, nullptr});
    }
    std::vector<Job> jobs;
    for (const Part& p : parts) {
        jobs.push_back(job_for({}, img, set.size, set.flip_x, set.flip_y));
        jobs.back().part = p.rect;
    }
    side_by_side(parts.size(), cpus, [&](std::size_t i) {
        rasterise(jobs[i]);
        parts[i].surface = std::move(jobs[i].surface);
    });
    made_here_ += parts.size();
    for (Part& part : parts) {
        if (!part.surface || !cut_tiles(img, set, part.surface.get(), part.rect, missing, false))
            return false;
        part.surface.reset();
    }
    return true;
}

bool TextureCache::cut_tiles(Image& img, TileSet& set, SDL_Surface* s, SDL_Rect part,
                             const std::vector<std::pair<int, int>>& missing, bool wanted) {
    for (const auto& [c, r] : missing) {
        const auto [x0, x1] = set.x.span(c, set.size.w);
        const auto [y0, y1] = set.y.span(r, set.size.h);
        const SDL_Rect at{x0, y0, x1 - x0, y1 - y0};
        if (at.w <= 0 || at.h <= 0 || !within(at, part)) continue;
        const SDL_Rect local{at.x - part.x, at.y - part.y, at.w, at.h};
        const std::optional<Uint32> flat = one_colour(s, local);
        const TileEntry* same = flat ? flat_tile(img, at, *flat) : nullptr;
        std::shared_ptr<SDL_Texture> tex = same ? same->texture : nullptr;
        if (!tex) {
            // The tile's pixels are read where they lie in the part: no copy before the upload.
            SurfacePtr view(SDL_CreateRGBSurfaceWithFormatFrom(static_cast<std::uint8_t*>(s->pixels) +
                                                                   local.y * s->pitch + local.x * 4,
                                                               at.w, at.h, 32, s->pitch, kFormat));
            tex.reset(view ? upload(renderer_, view.get()) : nullptr, SdlDeleter{});
            if (!tex) return false;
            SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeLinear);
        }
        ++made_;
        ++img.made;
        const bool solid = flat ? (*flat & s->format->Amask) == s->format->Amask : opaque(s, local);
        set.tiles.push_back({c, r, at, std::move(tex), flat, solid, frame_, new_serial(), wanted});
    }
    return true;
}

const TextureCache::TileEntry* TextureCache::flat_tile(const Image& img, SDL_Rect at, Uint32 colour) {
    for (const TileSet& set : img.tile_sets)
        for (const TileEntry& t : set.tiles)
            if (t.flat == colour && t.at.w == at.w && t.at.h == at.h) return &t;
    return nullptr;
}

// --- work ahead ------------------------------------------------------------------------------

bool TextureCache::on_its_way(const Image& img, RasterSize size, bool flip_x, bool flip_y,
                              const SDL_Rect* cell) const {
    return std::any_of(ahead_.begin(), ahead_.end(), [&](const std::unique_ptr<Job>& j) {
        return j->image == &img && j->size == size && j->flip_x == flip_x && j->flip_y == flip_y &&
               (cell ? j->part && within(*cell, *j->part) : !j->part);
    });
}

void TextureCache::send_ahead(Job job, bool soon) {
    job.id = ++next_id_;
    job.store = nullptr; // the first frame's alone
    ahead_.push_back(std::make_unique<Job>(std::move(job)));
    Job* j = ahead_.back().get();
    worker_.submit(
        j->id, [j, slice = slice_pixels_] { return rasterise_step(*j, slice); }, soon);
}

TextureCache::Raster* TextureCache::held(Image& img, const Request& r) {
    const RasterSize size = size_for(r, img);
    for (Raster& have : img.rasters)
        if (have.flip_x == r.flip_x && have.flip_y == r.flip_y &&
            (!img.svg || (std::abs(have.size.w - size.w) <= 1 && std::abs(have.size.h - size.h) <= 1)))
            return &have;
    return nullptr;
}

void TextureCache::want(const Request& r, bool soon) {
    Image& img = image(*r.image);
    if (img.failed) return;
    if (Raster* have = held(img, r)) {
        have->wanted = true;
        return;
    }
    const RasterSize size = size_for(r, img);
    if (on_its_way(img, size, r.flip_x, r.flip_y, nullptr)) return;
    Job job = job_for(*r.image, img, size, r.flip_x, r.flip_y);
    job.wanted = true;
    send_ahead(std::move(job), soon);
}

void TextureCache::want_tiles(const std::string& name, int width, int height, bool flip_x, bool flip_y,
                              SDL_Rect visible, bool soon) {
    Image& img = image(name);
    if (img.failed || !img.svg || img.untileable) return;
    TileSet& set = tile_set(img, width, height, flip_x, flip_y, visible);
    set.wanted = true;
    const auto seen = cells_of(set.x, set.y, width, height, visible);
    if (!seen) return;
    missing_.clear();
    for (int c = seen->c0; c <= seen->c1; ++c)
        for (int r = seen->r0; r <= seen->r1; ++r) {
            const auto [x0, x1] = set.x.span(c, width);
            const auto [y0, y1] = set.y.span(r, height);
            const SDL_Rect cell{x0, y0, x1 - x0, y1 - y0};
            const auto held = std::find_if(set.tiles.begin(), set.tiles.end(),
                                           [&](const TileEntry& t) { return t.col == c && t.row == r; });
            if (held != set.tiles.end())
                held->wanted = true;
            else if (!on_its_way(img, set.size, flip_x, flip_y, &cell))
                missing_.emplace_back(c, r);
        }
    for (const SDL_Rect& part : runs_of(set, missing_, kAheadRun, 0)) {
        Job job = job_for(name, img, set.size, flip_x, flip_y);
        job.part = part;
        job.wanted = true;
        send_ahead(std::move(job), soon);
    }
}

bool TextureCache::adopt_tiles(Job& job) {
    Image& img = *job.image;
    auto set = std::find_if(img.tile_sets.begin(), img.tile_sets.end(), [&](const TileSet& s) {
        return s.size == job.size && s.flip_x == job.flip_x && s.flip_y == job.flip_y;
    });
    if (set == img.tile_sets.end() || !job.surface) return false; // let go meanwhile, or no picture
    missing_.clear();
    const auto cells = cells_of(set->x, set->y, job.size.w, job.size.h, *job.part);
    for (int c = cells->c0; c <= cells->c1; ++c)
        for (int r = cells->r0; r <= cells->r1; ++r)
            if (std::none_of(set->tiles.begin(), set->tiles.end(),
                             [&](const TileEntry& t) { return t.col == c && t.row == r; }))
                missing_.emplace_back(c, r);
    return cut_tiles(img, *set, job.surface.get(), *job.part, missing_, job.wanted);
}

void TextureCache::adopt_ahead(std::size_t most_pixels) {
    done_.clear();
    worker_.finished(done_);
    for (const std::uint64_t id : done_)
        for (auto& j : ahead_)
            if (j->id == id) j->ready = true;
    std::size_t pixels = 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < ahead_.size(); ++i) {
        Job& job = *ahead_[i];
        if (!job.ready || (most_pixels != 0 && pixels >= most_pixels)) {
            ahead_[kept++] = std::move(ahead_[i]);
            continue;
        }
        if (job.surface) pixels += static_cast<std::size_t>(job.surface->w) * job.surface->h;
        if (job.part) {
            adopt_tiles(job);
        } else {
            const bool held =
                std::any_of(job.image->rasters.begin(), job.image->rasters.end(), [&](const Raster& r) {
                    return r.size == job.size && r.flip_x == job.flip_x && r.flip_y == job.flip_y;
                });
            if (!held) adopt(job);
        }
    }
    ahead_.resize(kept);
}

void TextureCache::settle_ahead() {
    worker_.cancel();
    adopt_ahead(0);
    ahead_.clear(); // what was never begun
}

void TextureCache::drop_ahead() {
    worker_.cancel();
    ahead_.clear();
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
        if (img.drawing && frame_ - img.drawing_used > kKeepShapesFrames) img.drawing.reset();
        std::erase_if(img.rasters, [&](const Raster& r) { return !r.wanted && stale(r.last_used); });
        for (TileSet& set : img.tile_sets)
            std::erase_if(set.tiles, [&](const TileEntry& t) { return !t.wanted && stale(t.last_used); });
        std::erase_if(img.tile_sets, [](const TileSet& s) { return s.tiles.empty() && !s.wanted; });
    }
}

void TextureCache::forget_unused() {
    for (auto& [name, img] : images_) {
        std::erase_if(img.rasters, [&](const Raster& r) { return r.last_used != frame_; });
        for (Raster& r : img.rasters) r.wanted = false;
        for (TileSet& set : img.tile_sets) {
            std::erase_if(set.tiles, [&](const TileEntry& t) { return t.last_used != frame_; });
            for (TileEntry& t : set.tiles) t.wanted = false;
            set.wanted = false;
        }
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
            for (const TileEntry& t : set.tiles)
                if (!t.flat || flat_tile(img, t.at, *t.flat) == &t) // a shared texture counts once
                    n += static_cast<std::size_t>(t.at.w) * t.at.h * 4;
    }
    return n;
}

} // namespace sdl
