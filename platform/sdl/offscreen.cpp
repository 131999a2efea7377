// Drawing into memory and saving it.
#include "platform/sdl/offscreen.hpp"

#include <SDL2/SDL_image.h>

#include <stdexcept>

namespace sdl {

Offscreen::Offscreen(int width, int height, const AssetDirs& dirs, LogFn log, bool smooth_turns) {
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface_) throw std::runtime_error(std::string("cannot make a drawing surface: ") + SDL_GetError());
    sdl_renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    if (!sdl_renderer_)
        throw std::runtime_error(std::string("cannot make a software renderer: ") + SDL_GetError());
    renderer_ = std::make_unique<Renderer>(sdl_renderer_.get(), dirs, std::move(log), smooth_turns);
}

void Offscreen::draw(const engine::DrawList& list) {
    renderer_->draw(list);
    SDL_RenderFlush(sdl_renderer_.get()); // so the surface holds the frame when it is read
}

Uint32 Offscreen::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    const Uint32 raw = reinterpret_cast<const Uint32*>(row)[x];
    Uint8 r, g, b, a;
    SDL_GetRGBA(raw, surface_->format, &r, &g, &b, &a);
    return (Uint32{r} << 24) | (Uint32{g} << 16) | (Uint32{b} << 8) | a;
}

std::string Offscreen::save_png(const std::string& path) const {
    if (IMG_SavePNG(surface_.get(), path.c_str()) != 0) return IMG_GetError();
    return {};
}

void Offscreen::paste(const Offscreen& picture, int x, int y) {
    SDL_Rect at{x, y, picture.width(), picture.height()};
    SDL_SetSurfaceBlendMode(picture.surface_.get(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(picture.surface_.get(), nullptr, surface_.get(), &at);
}

void Offscreen::fill(Uint32 rgb) {
    SDL_FillRect(surface_.get(), nullptr,
                 SDL_MapRGB(surface_->format, (rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff));
}

} // namespace sdl
