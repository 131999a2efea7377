// Drawing into memory and saving it.
#include "platform/sdl/offscreen.hpp"

#include <SDL2/SDL_image.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <png.h>
#endif

namespace sdl {

// Builds three layers, each on the one before: the pixels, SDL's software renderer drawing on
// them, and the Renderer that draws through it. The members are declared in this order, so they
// are destroyed in reverse and no layer outlives what it draws on.
Offscreen::Offscreen(int width, int height, const AssetDirs& dirs, LogFn log, bool smooth_turns) {
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface_) throw std::runtime_error(std::string("cannot make a drawing surface: ") + SDL_GetError());
    sdl_renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    if (!sdl_renderer_)
        throw std::runtime_error(std::string("cannot make a software renderer: ") + SDL_GetError());
    renderer_ = std::make_unique<Renderer>(sdl_renderer_.get(), dirs, std::move(log), smooth_turns, true,
                                           surface_.get());
}

void Offscreen::draw(const engine::DrawList& list) {
    renderer_->draw(list);
    SDL_RenderFlush(sdl_renderer_.get()); // so the surface holds the frame when it is read
}

Uint32 Offscreen::pixel(int x, int y) const {
    // A point outside reads as 0, the same value a fully transparent black pixel gives.
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
    // The pitch counts bytes and may exceed w * 4, so the row is found through a byte pointer
    // before the cast to whole pixels.
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    const Uint32 raw = reinterpret_cast<const Uint32*>(row)[x];
    Uint8 r, g, b, a;
    SDL_GetRGBA(raw, surface_->format, &r, &g, &b, &a);
    // Red 0x12, green 0x34, blue 0x56 and alpha 0xff pack to 0x123456ff.
    return (Uint32{r} << 24) | (Uint32{g} << 16) | (Uint32{b} << 8) | a;
}

#ifdef __EMSCRIPTEN__
std::string Offscreen::save_png(const std::string& path) const {
    if (IMG_SavePNG(surface_.get(), path.c_str()) != 0) return IMG_GetError();
    return {};
}
#else
namespace {
// The rows of a 32-bit ARGB surface as RGBA, through `row` (w * 4 bytes); false when libpng
// fails. Nothing here has a destructor for libpng's longjmp to skip.
bool write_rows(png_structp png, png_infop info, const SDL_Surface& s, png_byte* row) {
    // A libpng error in a call below jumps back here and setjmp then returns non-zero, so this has
    // to run before the first of them.
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(s.w), static_cast<png_uint_32>(s.h), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    for (int y = 0; y < s.h; ++y) {
        const auto* pixels =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + y * s.pitch);
        for (int x = 0; x < s.w; ++x) {
            const Uint32 p = pixels[x];
            png_byte* out = row + static_cast<std::size_t>(x) * 4;
            // The shifts follow the ARGB8888 chosen in the constructor: 0xff123456 is written as
            // the bytes 12 34 56 ff.
            out[0] = static_cast<png_byte>(p >> 16);
            out[1] = static_cast<png_byte>(p >> 8);
            out[2] = static_cast<png_byte>(p);
            out[3] = static_cast<png_byte>(p >> 24);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    return true;
}
} // namespace

// Written with libpng at its quickest compression: a picture of the screen is saved at the end of
// a run, where SDL_image's default compression took longer than drawing it.
std::string Offscreen::save_png(const std::string& path) const {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return "cannot write " + path;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Allocated here and not in write_rows, so the buffer is freed normally after a libpng failure
    // too.
    std::vector<png_byte> row(static_cast<std::size_t>(surface_->w) * 4);
    bool written = false;
    if (info) {
        png_init_io(png, file);
        written = write_rows(png, info, *surface_, row.data());
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    // Closing flushes what is still buffered, so a full disk may show only here. It is done before
    // the result is tested, so a failed write closes the file too.
    const bool closed = std::fclose(file) == 0;
    return written && closed ? std::string() : "cannot write " + path;
}
#endif

void Offscreen::paste(const Offscreen& picture, int x, int y) {
    SDL_Rect at{x, y, picture.width(), picture.height()};
    // Copies alpha along with colour instead of blending over what is there; the mode stays set on
    // the picture's surface afterwards.
    SDL_SetSurfaceBlendMode(picture.surface_.get(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(picture.surface_.get(), nullptr, surface_.get(), &at);
}

void Offscreen::fill(Uint32 rgb) {
    // SDL_MapRGB makes the colour opaque; 0x336699 splits into 0x33, 0x66 and 0x99.
    SDL_FillRect(surface_.get(), nullptr,
                 SDL_MapRGB(surface_->format, (rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff));
}

} // namespace sdl
