// TextureCache: sprite art as textures. An SVG is rasterised at the pixel size it is shown at
// (stretched to it when the drawn size has other proportions than the art), from its shapes
// parsed once for the work at hand (svg_shapes.hpp), and which raster a
// drawing whose size changes is drawn from follows raster_size.hpp, so a scale tween makes no
// raster on its way. A drawing larger than the screen (a background the camera pans over) is kept
// in tiles, of which only those in view, and a margin around it, are rasterised; tiles of one
// colour throughout (a dimming veil, the inside of a card) share one texture. PNG is loaded once
// at its own size. A drawing mirrored is drawn from its plain raster, mirrored as it is copied
// (a tiled one has mirrored tiles). Each raster is held once, as a texture: the pixels it was made from are
// freed as soon as it is uploaded. Rasters not drawn for a while are dropped, and so is everything the first
// frame of a new scene did not draw. Art seen for the first time (a scene load) is rasterised on several
// threads. With a raster store (raster_store.hpp), the first frame's rasters are read from the
// disk where an earlier start left them, and kept there for the next start. Art wanted ahead of need (the
// next scene's, art held hidden, tiles ahead of a pan, a drawing come to rest) is rasterised on the worker
// (raster_worker.hpp) and made a texture a little at a time in the frames after, so no frame waits for it.
#pragma once

#include "platform/sdl/debug_log.hpp"
#include "platform/sdl/raster_size.hpp"
#include "platform/sdl/raster_store.hpp"
#include "platform/sdl/raster_worker.hpp"
#include "platform/sdl/sdl_ptr.hpp"
#include "platform/sdl/svg_shapes.hpp"

#include <cstdint>
#include <memory>
#include <optional>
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
        bool opaque = false;      // no pixel lets anything through: may be copied without blending
        std::uint64_t serial = 0; // new_serial()
        explicit operator bool() const { return texture != nullptr; }
    };
    struct Request {
        const std::string* image;
        float pixel_w, pixel_h;              // drawn now
        float reach_w, reach_h;              // heading for (the same at rest)
        bool flip_x = false, flip_y = false; // a tiled drawing's (its tiles are mirrored)
    };
    struct Tile {
        SDL_Texture* texture;
        SDL_Rect at; // within the whole drawing, in its pixels
        bool opaque;
        std::uint64_t serial;
        int texture_w = 0, texture_h = 0; // a draft's own size, smaller than `at`; 0 for a tile's
    };

    // `raster_folder`: where the first frame's rasters are kept between starts; empty, nowhere.
    TextureCache(SDL_Renderer* renderer, std::string art_dir, LogFn log, std::string raster_folder = {});

    // The image as a texture good for drawing `pixel_w` x `pixel_h` pixels on its way to
    // `reach_w` x `reach_h`; empty when the image cannot be read (reported once per image). A
    // mirrored drawing is drawn from it mirrored. With work ahead (set_rest_ahead), a drawing
    // that needs a raster it lacks is drawn from one a little smaller or larger while the worker
    // makes its own.
    Texture get(const std::string& image, float pixel_w, float pixel_h, float reach_w, float reach_h);
    Texture get(const std::string& image, float pixel_w, float pixel_h) {
        return get(image, pixel_w, pixel_h, pixel_w, pixel_h);
    }
    // The tiles of the image drawn at `width` x `height` pixels, mirrored as asked, that meet
    // `visible` (a rectangle in those pixels), appended to `out`; those missing are rasterised
    // now, and those within `margin` pixels of the view a little ahead of need. False when the
    // image is not art that can be tiled: the caller draws it whole. With `out` null the drawing
    // is only being prepared: a couple of the missing tiles are made, no more.
    bool tiles(const std::string& image, int width, int height, bool flip_x, bool flip_y, SDL_Rect visible,
               int margin, std::vector<Tile>* out);
    // Marks the raster held for the drawing at rest as drawn in this frame, so it is not let go;
    // for a tiled drawing (`visible` given, in its pixels) the tiles of it that meet `visible`.
    void keep(const Request& r, const SDL_Rect* visible = nullptr);
    // Rasterises, side by side, the art of a frame that has never been drawn before, so that the
    // get() calls of that frame find it ready.
    void prefetch(std::span<const Request> requests);

    // Work ahead: the raster get() would take for the drawing, and the tiles of a tiled drawing
    // that meet `visible`, made on the worker; nothing when they are held or on their way. What is
    // wanted (those rasters and tiles, not the image's others) is held on through end_frame's
    // ageing until the next forget_unused.
    // `soon`: for the scene playing (art held hidden), before the work for a scene to come.
    void want(const Request& r, bool soon);
    void want_tiles(const std::string& image, int width, int height, bool flip_x, bool flip_y,
                    SDL_Rect visible, bool soon);
    // Makes textures of the work the worker has finished, until `most_pixels` pixels are made;
    // a piece larger than that still goes whole when it is the first. With `all`, waits for the
    // piece running and takes everything finished, and drops the work not begun: a new scene's
    // first frame makes what it lacks itself.
    void adopt_ahead(std::size_t most_pixels);
    void settle_ahead();
    // Drops the work ahead, finished or not, waiting only for the piece running: no frame will
    // want it (the game is closing).
    void drop_ahead();
    // Work ahead queued, running or finished and not yet made a texture.
    std::size_t ahead_pending() const { return ahead_.size(); }
    // Whether the worker has work queued or running.
    bool ahead_busy() const { return worker_.busy(); }
    // A page has no worker thread: runs one queued piece on this one.
    bool work_ahead() { return worker_.run_one(); }
    // Drawings that need a raster they lack (come to rest, starting a pulse, turned round) are
    // drawn from one they have until the worker has made their own, and art growing from next to
    // nothing shows once the worker has made it (off: made at once, as tests and screenshots want).
    void set_rest_ahead(bool on) { rest_ahead_ = on; }
    // The first frame drawn from drafts (needs rest ahead): art it has to rasterise, if large, is
    // rasterised at a third of its size and drawn stretched, and its own raster (or the tiles in
    // view) wanted from the worker; each draft goes once what it stands in for is made. A page,
    // with one thread, shows its first frame several times sooner so.
    void set_drafts(bool on) { drafts_ = on; }
    // Work ahead on a large drawing is done in steps of about this many pixels, a band of its rows
    // at a time, so a page's frame that runs a step stays short; 0: each piece at once. A band's
    // pixels are the drawing's narrowed to it, as a tile's are, so they may differ from the whole
    // raster's by a shade where an edge crosses. A page's way by default.
    void set_slices(std::size_t pixels) { slice_pixels_ = pixels; }

    // Call once per drawn frame: ages the rasters and drops the stale ones.
    void end_frame();
    // Drops every raster and tile not drawn since the last end_frame (the old scene's).
    void forget_unused();

    std::size_t raster_count() const;                  // whole rasters and tiles held
    std::size_t raster_bytes() const;                  // the pixels of every raster and tile held
    std::uint64_t rasterised() const { return made_; } // rasters and tiles made so far, kept or not
    // Rasterisations run on this thread, in the frame that wanted them, rather than on the worker.
    std::uint64_t rasterised_here() const { return made_here_; }
    // Rasters and tiles of the image made so far, and whether any raster or tile of it is held.
    std::uint64_t rasterised(const std::string& image) const;
    bool holds(const std::string& image) const;
    // Rasters and tiles of the first frame read from the raster store rather than made.
    std::size_t stored() const { return store_ ? store_->loaded() : written_ ? written_->loaded() : 0; }

  private:
    int max_pixels_ = 8192; // the largest side of a raster
    struct Raster {
        RasterSize size; // 0 x 0: the image's own size (PNG)
        bool flip_x, flip_y;
        TexturePtr texture;
        int texture_w, texture_h;
        bool opaque;
        std::uint64_t last_used;
        std::uint64_t serial;
        bool draft = false;  // stands in, smaller, for a raster or tiles on their way
        bool wanted = false; // ahead since the last forget_unused: not aged
    };
    struct TileEntry {
        int col, row;
        SDL_Rect at;
        // Tiles of one colour throughout (a dimming veil, a clear sky) share a texture.
        std::shared_ptr<SDL_Texture> texture;
        std::optional<Uint32> flat; // that colour
        bool opaque;
        std::uint64_t last_used;
        std::uint64_t serial;
        bool wanted = false;
    };
    // One axis of a tile grid: cell c spans [origin + (c - 1) * tile, origin + c * tile), clipped
    // to the drawing, so cell 0 is the sliver before the origin (empty when the origin is 0).
    struct Grid {
        int origin, tile;
        int cell_of(int pixel) const { return (pixel - origin + tile) / tile; }
        std::pair<int, int> span(int cell, int side) const;
        // For a view `length` long from `start`: tiles of about 256 that divide it evenly.
        static Grid for_view(int start, int length);
    };
    // The tiles of one drawn size. The grid starts where the first view of it started and its
    // tiles divide that view evenly, so the view is covered by exactly its own pixels.
    struct TileSet {
        RasterSize size;
        bool flip_x, flip_y;
        Grid x, y;
        std::vector<TileEntry> tiles;
        SDL_Rect last_view{}; // a view that moves is a pan: the margin ahead of it is made
        bool wanted = false;  // its tiles may be on their way while it has none yet
    };
    struct Image {
        bool failed = false;
        bool svg = false;
        bool untileable = false;
        std::uint64_t made = 0; // whole rasters
        // The file, kept to re-rasterise without the disk; shared with the work on the worker.
        std::shared_ptr<const std::vector<char>> bytes;
        // A drawing's shapes, parsed once for the work on it and let go a little after the last
        // piece (kept on by any piece still to do).
        std::shared_ptr<SvgDrawing> drawing;
        std::uint64_t drawing_used = 0; // the frame that last gave work on it
        std::uint64_t hash = 0;         // content_hash of the bytes, while the first frame is stored
        AskedSizes asked;
        std::vector<Raster> rasters;
        std::vector<TileSet> tile_sets;
    };
    struct Job {
        std::string name;
        Image* image; // read on the thread that owns the cache only
        RasterSize size;
        bool flip_x, flip_y;
        SurfacePtr surface;
        bool opaque = false;
        std::string error;
        int max_side = 8192; // the largest raster side the renderer takes
        std::shared_ptr<const std::vector<char>> bytes;
        bool svg = false;
        std::shared_ptr<const SvgDrawing> drawing; // a drawing's: its shapes
        std::uint64_t hash = 0;
        RasterStore* store = nullptr; // the first frame's: read from and kept in it
        std::optional<SDL_Rect> part; // tiles: this part of the drawing at `size`
        std::uint64_t id = 0;         // work ahead: its number on the worker
        bool ready = false;           // work ahead the worker has finished
        bool wanted = false;          // by want(): what it makes is held on as wanted
        int rows_done = 0;            // done in steps: the rows of `surface` rasterised so far
    };

    Image& image(const std::string& name);
    Job job_for(const std::string& name, Image& img, RasterSize size, bool flip_x, bool flip_y);
    static void rasterise(Job& job); // touches nothing shared: runs on worker threads
    // A step of the job's work, at most about `slice` pixels of it (0: all); true once it is done.
    static bool rasterise_step(Job& job, std::size_t slice);
    Texture adopt(Job& job);
    bool adopt_tiles(Job& job);
    bool on_its_way(const Image& img, RasterSize size, bool flip_x, bool flip_y, const SDL_Rect* cell) const;
    void send_ahead(Job job, bool soon);
    RasterSize size_for(const Request& r, const Image& img) const;
    // The raster held for the drawing at rest: within a pixel of the size it would be made at.
    Raster* held(Image& img, const Request& r);
    Texture raster(const std::string& name, Image& img, RasterSize size);
    // A raster held that serves the drawing for a moment (serving_raster); empty when none does.
    Texture stand_in(Image& img, RasterSize exact);
    bool make_tiles(Image& img, TileSet& set, std::vector<std::pair<int, int>>& missing, bool one_run);
    // Turns the tiles of `missing` that lie within the rasterised part into textures.
    // The first tile of the image of `at`'s size that is all `colour`, or null.
    static const TileEntry* flat_tile(const Image& img, SDL_Rect at, Uint32 colour);
    bool cut_tiles(Image& img, TileSet& set, SDL_Surface* s, SDL_Rect part,
                   const std::vector<std::pair<int, int>>& missing, bool wanted);
    // The parts to rasterise for the missing tiles: runs along their row, or with `most` (tiles a
    // run) down their column as listed; `runs` runs at most (0: no bound). Sorts `missing`.
    std::vector<SDL_Rect> runs_of(const TileSet& set, std::vector<std::pair<int, int>>& missing,
                                  std::size_t most, std::size_t runs) const;
    TileSet& tile_set(Image& img, int width, int height, bool flip_x, bool flip_y, SDL_Rect visible);
    bool drafting() const { return drafts_ && rest_ahead_ && frame_ == 1; }
    // The draft of the image with these mirrorings, or null.
    Raster* draft_of(Image& img, bool flip_x, bool flip_y);
    // A draft of the drawing at `size` (a third of it), made now.
    Texture make_draft(const std::string& name, Image& img, RasterSize size, bool flip_x, bool flip_y);

    SDL_Renderer* renderer_;
    std::string art_dir_;
    LogFn log_;
    std::unordered_map<std::string, Image> images_;
    std::vector<RasterSize> sizes_;            // reused by get()
    std::vector<std::pair<int, int>> missing_; // reused by tiles()
    std::uint64_t frame_ = 1;
    std::uint64_t made_ = 0;
    std::uint64_t made_here_ = 0;
    std::uint64_t margin_frame_ = 0;       // the frame that last made margin tiles: one run a frame
    std::unique_ptr<RasterStore> store_;   // until the first frame is drawn
    std::unique_ptr<RasterStore> written_; // then, until its files are written
    bool rest_ahead_ = false;
    bool drafts_ = false;
#ifdef __EMSCRIPTEN__
    std::size_t slice_pixels_ = 32 * 1024;
#else
    std::size_t slice_pixels_ = 0;
#endif
    std::uint64_t next_id_ = 0;
    // On the worker, or finished there and not yet adopted; each where the worker writes it.
    std::vector<std::unique_ptr<Job>> ahead_;
    std::vector<std::uint64_t> done_; // reused by adopt_ahead
    RasterWorker worker_;             // last: it stops before the work it runs goes
};

} // namespace sdl
