// Offscreen: a software renderer on a surface of its own, for screenshots, pixel tests and the
// frame benchmark. Needs no display and no video subsystem.
#pragma once

#include "platform/sdl/renderer.hpp"

#include <memory>
#include <string>

namespace sdl {

class Offscreen {
  public:
    // Throws std::runtime_error when the surface or the renderer cannot be made.
    Offscreen(int width, int height, const AssetDirs& dirs, LogFn log, bool smooth_turns = true);

    void draw(const engine::DrawList& list);
    // The pixel at (x, y) from the top-left, as 0xRRGGBBAA.
    Uint32 pixel(int x, int y) const;
    // Writes the surface as PNG; returns the error text, empty on success.
    std::string save_png(const std::string& path) const;
    // Copies `picture` into the surface with its top-left corner at (x, y): contact sheets.
    void paste(const Offscreen& picture, int x, int y);
    // Fills the surface with one colour, 0xRRGGBB.
    void fill(Uint32 rgb);

    const SDL_Surface& surface() const { return *surface_; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    Renderer& renderer() { return *renderer_; }

  private:
    SurfacePtr surface_;
    RendererPtr sdl_renderer_;
    std::unique_ptr<Renderer> renderer_;
};

} // namespace sdl
