// Renderer: draws the engine's sorted DrawList into an SDL_Renderer, which is either the window's
// or a software renderer on a surface (screenshots, pixel tests, benchmarks).
#pragma once

#include "engine/draw_list.hpp"
#include "platform/sdl/assets.hpp"
#include "platform/sdl/labels.hpp"
#include "platform/sdl/quad.hpp"
#include "platform/sdl/textures.hpp"

#include <optional>

namespace sdl {

class Renderer {
  public:
    // `smooth_turns`: turned drawings are resampled smoothly. The software renderer does that
    // several times slower than it copies, so a live window on it turns them crisply instead;
    // screenshots keep it on. A GPU renderer always turns smoothly.
    Renderer(SDL_Renderer* target, const AssetDirs& dirs, LogFn log, bool smooth_turns = true);

    // Clears and draws the list in its order; the caller presents. Drawing size is the
    // renderer's output size in pixels (the drawable size on a high-DPI window).
    void draw(const engine::DrawList& list);

    TextureCache& textures() { return textures_; }
    LabelCache& labels() { return labels_; }

  private:
    struct Plan {
        Quad quad;
        engine::Vec2 reach;           // pixels
        bool drawn = false;           // not too small to see
        bool scrolled = false;        // the material offsets the texture
        bool mirrored_raster = false; // drawn from a raster mirrored beforehand
        bool tiled = false;           // larger than the screen and at rest: drawn in tiles
    };
    static Plan plan(const engine::DrawItem& item, const View& view);
    void draw_sprite(const engine::DrawItem& item, const View& view);
    void draw_label(const engine::DrawItem& item, const View& view);
    // Big art the stage holds hidden is kept, and in a quiet frame (one that made no raster) a
    // little of what it lacks is rasterised, so that it costs nothing the frame it appears.
    void prepare_hidden(const engine::DrawList& list, const View& view, bool quiet);
    void copy(SDL_Texture* texture, const SDL_Rect* src, const Quad& q, const engine::Color& tint,
              bool opaque = false);
    void copy_whole(const TextureCache::Texture& texture, Quad q, const engine::Color& tint);

    SDL_Renderer* target_;
    bool smooth_turns_;
    TextureCache textures_;
    LabelCache labels_;
    std::vector<TextureCache::Request> requests_; // reused from frame to frame
    std::vector<TextureCache::Tile> tiles_;       // reused from frame to frame
    std::optional<std::uint32_t> scene_loads_;    // of the last frame drawn
};

} // namespace sdl
