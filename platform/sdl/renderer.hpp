// Renderer: draws the engine's sorted DrawList into an SDL_Renderer, which is either the window's
// or a software renderer on a surface (screenshots, pixel tests, benchmarks). A frame is planned
// as copies first and only what differs from the last frame is drawn (damage.hpp).
#pragma once

#include "engine/draw_list.hpp"
#include "platform/sdl/assets.hpp"
#include "platform/sdl/damage.hpp"
#include "platform/sdl/labels.hpp"
#include "platform/sdl/quad.hpp"
#include "platform/sdl/resampled.hpp"
#include "platform/sdl/textures.hpp"

#include <cstdint>
#include <optional>

namespace sdl {

class Renderer {
  public:
    // `smooth_turns`: turned drawings are resampled smoothly. The software renderer does that
    // several times slower than it copies, so a live window on it turns them crisply instead;
    // screenshots keep it on. A GPU renderer always turns smoothly.
    // `keeps_pixels`: the target holds what was drawn into it until it is drawn again (a surface,
    // the software renderer's window), so a frame need only draw what changed; a GPU's back buffer
    // does not, and is drawn whole whenever anything changed.
    // `surface`: what a software renderer made on a surface draws into (one on a window draws
    // into the window's); with it, the copies that need no resampling by SDL are drawn into it
    // here (blit.hpp), the rest by SDL.
    Renderer(SDL_Renderer* target, const AssetDirs& dirs, LogFn log, bool smooth_turns = true,
             bool keeps_pixels = true, SDL_Surface* surface = nullptr);

    // Draws the list in its order where it differs from the last frame drawn; the caller presents
    // the damage. Drawing size is the renderer's output size in pixels (the drawable size on a
    // high-DPI window). Returns the damage: empty when the frame is the same as the last.
    const std::vector<SDL_Rect>& draw(const engine::DrawList& list);
    // The parts of the target the last draw changed.
    const std::vector<SDL_Rect>& damage() const { return damage_; }
    // The next draw draws everything: the target's pixels were lost (a window uncovered), or a
    // benchmark wants every frame drawn.
    void repaint_all() { repaint_all_ = true; }
    // Art is made ahead of need on the worker (textures.hpp): the next scenes' (DrawList::ahead),
    // big art held hidden, tiles ahead of a pan and drawings come to rest, and made textures a
    // little a frame. Off, everything is made in the frame that needs it, as a picture or a test
    // wants: the same frames always draw the same pixels.
    // `drafts`: the first frame is drawn from drafts of its large art, refined by the work ahead
    // in the frames after (TextureCache::set_drafts): a page's way to show its first frame soon.
    void work_ahead(bool on, bool drafts = false) {
        ahead_ = on;
        textures_.set_rest_ahead(on);
        textures_.set_drafts(on && drafts);
        labels_.set_rest_ahead(on);
    }
    // The frames are over: the worker stops making art that no frame will draw.
    void stop_ahead() { textures_.drop_ahead(); }

    // Drawing the same list again would change nothing: no work ahead is queued or waiting to be
    // made a texture, and no drawing is held back from where it is (hold_slow_moves).
    bool at_rest() const;

    TextureCache& textures() { return textures_; }
    LabelCache& labels() { return labels_; }

  private:
    struct Plan {
        Quad quad;
        engine::Vec2 reach;    // pixels
        bool drawn = false;    // not too small to see
        bool scrolled = false; // the material offsets the texture
        bool tiled = false;    // larger than the screen and at rest: drawn in tiles
    };
    static Plan plan(const engine::DrawItem& item, const View& view);
    void draw_sprite(const engine::DrawItem& item, const View& view);
    void draw_label(const engine::DrawItem& item, const View& view);
    // Labels held hidden, too small to read yet (on a panel about to open) or first shown by a
    // scene that may come next are rendered at their full size ahead, a line of one a quiet frame,
    // so that they cost nothing the frame they appear. Returns whether it fitted or rendered any.
    bool prepare_labels(const engine::DrawList& list, const View& view, bool quiet);
    // Big art the stage holds hidden is kept, and in a quiet frame (one that made no raster) a
    // little of what it lacks is rasterised, so that it costs nothing the frame it appears; with
    // work ahead, all art held hidden is wanted from the worker instead.
    void prepare_hidden(const engine::DrawList& list, const View& view, bool quiet);
    // The art of the scenes that may come next, wanted from the worker once for each set of them
    // and each screen size.
    void prepare_ahead(const engine::DrawList& list);
    // Plans a copy of the texture (all of it, or `src`) into the frame.
    void copy(const TextureCache::Texture& texture, const SDL_Rect* src, const Quad& q,
              const engine::Color& tint);
    void copy_whole(const TextureCache::Texture& texture, Quad q, const engine::Color& tint);
    // Draws the copy within `clip`.
    void run(const Copy& c, const SDL_Rect& clip);
    // Finds the parts of the damage rectangle that opaque copies of this frame cover (covered_),
    // and returns the index of the last copy that covers all of it, or kNone.
    static constexpr std::size_t kNone = SIZE_MAX;
    std::size_t covered(const SDL_Rect& rect);
    // The surface of the software renderer this frame draws into here, if there is one.
    SDL_Surface* pixels_target() const;
    void hold_slow_moves();
    void find_damage(const engine::Color& clear);

    SDL_Renderer* target_;
    bool smooth_turns_;
    TextureCache textures_;
    LabelCache labels_;
    ResampledCopies resampled_;
    std::vector<TextureCache::Request> requests_; // reused from frame to frame
    std::vector<TextureCache::Tile> tiles_;       // reused from frame to frame
    std::optional<std::uint32_t> scene_loads_;    // of the last frame drawn
    bool keeps_pixels_;
    SDL_Surface* surface_given_;
    SDL_Surface* surface_ = nullptr; // this frame's pixels_target()
    bool ahead_ = false;
    std::optional<std::pair<std::uint32_t, SDL_Rect>> prepared_; // the ahead_serial and screen wanted
    bool repaint_all_ = true;
    std::vector<Copy> frame_, last_; // this frame's copies and the last one's, kept for their capacity
    std::vector<std::pair<std::uint64_t, std::size_t>> by_serial_, last_by_serial_; // reused
    std::vector<SDL_Rect> damage_;
    std::vector<SDL_Rect> covered_;          // reused from frame to frame
    std::vector<int> bands_;                 // reused from frame to frame
    std::vector<std::pair<int, int>> spans_; // reused from frame to frame
    SDL_Rect screen_{}, last_screen_{};
    engine::Color last_clear_{};
};

} // namespace sdl
