// TextureCache: sprite art as textures. An SVG is rasterised at the pixel size it is shown at
// (stretched to it when the drawn size has other proportions than the art), so a still drawing is
// copied pixel for pixel: sharp, and the fast path of the software renderer. A drawing whose size
// changes from frame to frame (a pulse, a scale tween) is drawn from a raster whose sides are
// rounded up to a step of 1.25 instead, so it does not re-rasterise every frame. PNG is loaded
// once at its own size. Mirrored copies are made once too, so mirrored art draws as plainly as
// the rest. Rasters not drawn for a while are dropped, which also retires the old sizes after a
// window resize. Art seen for the first time (a scene load) is rasterised on several threads.
#pragma once

#include "platform/sdl/debug_log.hpp"
#include "platform/sdl/sdl_ptr.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace sdl {

class TextureCache {
  public:
    struct Texture {
        SDL_Texture* texture = nullptr; // null when the image cannot be read
        int width = 0, height = 0;
        bool opaque = false; // no pixel lets anything through: may be copied without blending
        explicit operator bool() const { return texture != nullptr; }
    };
    struct Request {
        const std::string* image;
        float pixel_w, pixel_h;
        bool flip_x = false, flip_y = false;
    };

    TextureCache(SDL_Renderer* renderer, std::string art_dir, LogFn log);

    // The image as a texture good for drawing `pixel_w` x `pixel_h` pixels, mirrored as asked;
    // empty when the image cannot be read (reported once per image).
    Texture get(const std::string& image, float pixel_w, float pixel_h, bool flip_x = false,
                bool flip_y = false);
    // Rasterises, side by side, the art of a frame that has never been drawn before, so that the
    // get() calls of that frame find it ready.
    void prefetch(std::span<const Request> requests);

    // Call once per drawn frame: ages the rasters and drops the stale ones.
    void end_frame();
    std::size_t raster_count() const;

    // The raster side for a drawing whose size keeps changing: the smallest power of 1.25 at or
    // above the side needed.
    static int bucket_width(float needed);

  private:
    int max_pixels_ = 8192; // the largest side of a raster
    struct Size {
        int w = 0, h = 0; // 0 x 0: the image's own size (PNG)
        friend bool operator==(Size, Size) = default;
    };
    struct Raster {
        Size size;
        bool flip_x, flip_y;
        TexturePtr texture;
        int texture_w, texture_h;
        bool opaque;
        std::uint64_t last_used;
    };
    struct Image {
        bool failed = false;
        bool svg = false;
        std::vector<char> bytes; // the file, kept to re-rasterise without the disk
        // The sizes asked for in this frame and the last, with the frame: the same size two
        // frames running is a still drawing and gets a raster of its own.
        std::vector<std::pair<Size, std::uint64_t>> asked;
        std::vector<Raster> rasters;
    };
    struct Job {
        std::string name;
        Image* image;
        Size size;
        bool flip_x, flip_y;
        SurfacePtr surface;
        bool opaque = false;
        std::string error;
        int max_side = 8192; // the largest raster side the renderer takes
    };

    Image& image(const std::string& name);
    Size wanted(const std::string& name, Image& img, float pixel_w, float pixel_h, bool flip_x, bool flip_y);
    static void rasterise(Job& job); // touches nothing shared: runs on worker threads
    Texture adopt(Job& job);
    Texture raster(const std::string& name, Image& img, Size size, bool flip_x, bool flip_y);

    SDL_Renderer* renderer_;
    std::string art_dir_;
    LogFn log_;
    std::unordered_map<std::string, Image> images_;
    std::uint64_t frame_ = 1;
};

} // namespace sdl
