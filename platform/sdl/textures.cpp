// Loading, rasterising, mirroring and retiring sprite textures.
#include "platform/sdl/textures.hpp"

#include "platform/sdl/svg_frame.hpp"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace sdl {

namespace {
constexpr float kStep = 1.25f;
// Beyond the renderer's own texture limit (or this, for the software renderer, which has none) a
// drawing is stretched instead.
constexpr int kLargestRaster = 8192;
constexpr std::uint64_t kKeepFrames = 300; // about five seconds at 60 frames a second
constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;
constexpr std::size_t kPrefetchSizesPerImage = 4; // a burst of particles asks for many sizes
constexpr int kBandPixels = 160 * 1024;           // larger drawings are rasterised in bands
constexpr int kMaxBands = 8;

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

SurfacePtr decode(const std::vector<char>& bytes, bool svg, int width) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    SurfacePtr s(svg ? IMG_LoadSizedSVG_RW(rw, width, 0) : IMG_Load_RW(rw, 0));
    SDL_RWclose(rw);
    // One layout for every raster: the software renderer's blending is quickest on ARGB8888.
    if (s && s->format->format != kFormat) s.reset(SDL_ConvertSurfaceFormat(s.get(), kFormat, 0));
    if (s && (s->w <= 0 || s->h <= 0)) s.reset();
    return s;
}

// Whether every pixel is fully covered: a background usually is, and copying it without blending
// is several times quicker on the software renderer.
bool opaque(SDL_Surface* s) {
    const Uint32 alpha = s->format->Amask;
    if (!alpha) return true;
    SDL_LockSurface(s);
    bool all = true;
    for (int y = 0; y < s->h && all; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & alpha) != alpha) {
                all = false;
                break;
            }
    }
    SDL_UnlockSurface(s);
    return all;
}

// The drawing at exactly w x h, rasterised in bands side by side when it is large; null when
// its root element cannot be reframed.
SurfacePtr rasterise_framed(const std::vector<char>& bytes, int w, int h) {
    const std::string_view text(bytes.data(), bytes.size());
#ifdef __EMSCRIPTEN__
    const int hardware = 1; // a page has one thread: bands would only repeat the parsing
#else
    const int hardware = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
#endif
    const int bands = std::clamp(std::min({w * h / kBandPixels, hardware, kMaxBands, h / 32}), 1, kMaxBands);
    if (bands == 1) {
        const auto framed = reframe_svg(text, w, h, 0, h);
        if (!framed) return nullptr;
        SurfacePtr s = decode(std::vector<char>(framed->begin(), framed->end()), true, 0);
        return s && s->w == w && s->h == h ? std::move(s) : nullptr;
    }
    SurfacePtr whole(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kFormat));
    if (!whole) return nullptr;
    std::atomic<bool> ok{true};
    const auto band = [&](int k) {
        const int row = h * k / bands, rows = h * (k + 1) / bands - row;
        const auto framed = reframe_svg(text, w, h, row, rows);
        SurfacePtr s = framed ? decode(std::vector<char>(framed->begin(), framed->end()), true, 0) : nullptr;
        if (!s || s->w != w || s->h != rows) {
            ok = false;
            return;
        }
        for (int y = 0; y < rows; ++y)
            std::memcpy(static_cast<std::uint8_t*>(whole->pixels) + (row + y) * whole->pitch,
                        static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch,
                        static_cast<std::size_t>(w) * 4);
    };
    {
#ifdef __EMSCRIPTEN__
        for (int k = 0; k < bands; ++k) band(k);
#else
        std::vector<std::jthread> pool;
        for (int k = 1; k < bands; ++k) pool.emplace_back(band, k);
        band(0);
#endif
    }
    return ok ? std::move(whole) : nullptr;
}
} // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, std::string art_dir, LogFn log)
    : renderer_(renderer), art_dir_(std::move(art_dir)), log_(std::move(log)) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0 &&
        info.max_texture_height > 0)
        max_pixels_ = std::min({info.max_texture_width, info.max_texture_height, kLargestRaster});
}

int TextureCache::bucket_width(float needed) {
    if (!(needed > 1)) return 1;
    const float k = std::ceil(std::log(needed) / std::log(kStep) - 1e-4f);
    return static_cast<int>(std::ceil(std::pow(kStep, k) - 1e-3f));
}

TextureCache::Image& TextureCache::image(const std::string& name) {
    auto [it, fresh] = images_.try_emplace(name);
    if (!fresh) return it->second;
    Image& img = it->second;
    const std::string path = art_dir_ + "/" + name;
    std::ifstream in(path, std::ios::binary);
    img.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    img.svg = ends_with(name, ".svg");
    if (!in || img.bytes.empty()) {
        img.failed = true;
        log_("cannot read image " + path);
    }
    return img;
}

void TextureCache::rasterise(Job& job) {
    const Image& img = *job.image;
    const Size size = job.size;
    SurfacePtr s = img.svg ? rasterise_framed(img.bytes, size.w, size.h) : nullptr;
    if (!s) s = decode(img.bytes, img.svg, size.w);
    if (s && img.svg && s->h < size.h - 1) {
        // The art is wider than drawn: rasterise wide enough for the height too.
        const float aspect = static_cast<float>(s->w) / static_cast<float>(s->h);
        s = decode(img.bytes, true,
                   std::min(job.max_side, static_cast<int>(std::ceil(size.h * aspect - 0.01f))));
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
    if (job.flip_x || job.flip_y) {
        SDL_LockSurface(s.get());
        mirror(s.get(), job.flip_x, job.flip_y);
        SDL_UnlockSurface(s.get());
    }
    job.opaque = opaque(s.get());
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
    TexturePtr tex(SDL_CreateTextureFromSurface(renderer_, job.surface.get()));
    if (!tex) {
        log_("cannot make a texture for " + job.name + ": " + SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeLinear);
    const int w = job.surface->w, h = job.surface->h;
    img.rasters.push_back({job.size, job.flip_x, job.flip_y, std::move(tex), w, h, job.opaque, frame_});
    return {img.rasters.back().texture.get(), w, h, job.opaque};
}

TextureCache::Texture TextureCache::raster(const std::string& name, Image& img, Size size, bool flip_x,
                                           bool flip_y) {
    for (Raster& r : img.rasters)
        if (r.size == size && r.flip_x == flip_x && r.flip_y == flip_y) {
            r.last_used = frame_;
            return {r.texture.get(), r.texture_w, r.texture_h, r.opaque};
        }
    Job job{name, &img, size, flip_x, flip_y, nullptr, false, {}, max_pixels_};
    rasterise(job);
    return adopt(job);
}

TextureCache::Size TextureCache::wanted(const std::string&, Image& img, float pixel_w, float pixel_h,
                                        bool flip_x, bool flip_y) {
    if (!img.svg) return {};
    const auto side = [this](float v) {
        return std::clamp(static_cast<int>(std::ceil(std::abs(v) - 0.01f)), 1, max_pixels_);
    };
    const Size exact{side(pixel_w), side(pixel_h)};
    std::erase_if(img.asked, [&](const auto& a) { return a.second + 1 < frame_; });
    auto it =
        std::find_if(img.asked.begin(), img.asked.end(), [&](const auto& a) { return a.first == exact; });
    const bool still = img.rasters.empty() || it != img.asked.end() ||
                       std::any_of(img.rasters.begin(), img.rasters.end(), [&](const Raster& r) {
                           return r.size == exact && r.flip_x == flip_x && r.flip_y == flip_y;
                       });
    if (it == img.asked.end())
        img.asked.emplace_back(exact, frame_);
    else
        it->second = frame_;
    if (still) return exact;
    return {std::min(bucket_width(std::abs(pixel_w)), max_pixels_),
            std::min(bucket_width(std::abs(pixel_h)), max_pixels_)};
}

TextureCache::Texture TextureCache::get(const std::string& name, float pixel_w, float pixel_h, bool flip_x,
                                        bool flip_y) {
    Image& img = image(name);
    if (img.failed) return {};
    return raster(name, img, wanted(name, img, pixel_w, pixel_h, flip_x, flip_y), flip_x, flip_y);
}

void TextureCache::prefetch(std::span<const Request> requests) {
    std::vector<Job> jobs;
    for (const Request& r : requests) {
        Image& img = image(*r.image);
        if (img.failed || !img.rasters.empty()) continue;
        const auto side = [this](float v) {
            return std::clamp(static_cast<int>(std::ceil(std::abs(v) - 0.01f)), 1, max_pixels_);
        };
        const Size size = img.svg ? Size{side(r.pixel_w), side(r.pixel_h)} : Size{};
        std::size_t sizes_of_image = 0;
        bool known = false;
        for (const Job& j : jobs) {
            if (j.image != &img) continue;
            ++sizes_of_image;
            known = known || (j.size == size && j.flip_x == r.flip_x && j.flip_y == r.flip_y);
        }
        if (!known && sizes_of_image < kPrefetchSizesPerImage)
            jobs.push_back({*r.image, &img, size, r.flip_x, r.flip_y, nullptr, false, {}, max_pixels_});
    }
    if (jobs.empty()) return;
    const std::size_t workers =
        std::min<std::size_t>({jobs.size(), std::max(1u, std::thread::hardware_concurrency()), 8});
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < jobs.size();) rasterise(jobs[i]);
    };
    {
#ifdef __EMSCRIPTEN__
        (void)workers; // a page has no threads to share the work
#else
        std::vector<std::jthread> pool;
        for (std::size_t i = 1; i < workers; ++i) pool.emplace_back(work);
#endif
        work();
    }
    for (Job& j : jobs) {
        adopt(j);
        // Counted as asked this frame, so the frame's get() finds it still.
        if (j.image->svg) j.image->asked.emplace_back(j.size, frame_);
    }
}

void TextureCache::end_frame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    for (auto& [name, img] : images_)
        std::erase_if(img.rasters, [&](const Raster& r) { return frame_ - r.last_used > kKeepFrames; });
}

std::size_t TextureCache::raster_count() const {
    std::size_t n = 0;
    for (const auto& [name, img] : images_) n += img.rasters.size();
    return n;
}

} // namespace sdl
