// LabelCache: text labels rendered with SDL_ttf in their colour (a tint applied while drawing
// would take the software renderer off its fast path), cached by label (text, colour, box) and
// pixel size. A label with a box is fitted into it once (text_fit.hpp), measured with the font at
// one size, since its letters' widths grow with their height. Which size a label is drawn from
// follows the same rule as sprite art (raster_size.hpp): a label at rest is rendered at its size,
// a label on its way to another size is drawn from what it has. With work ahead, labels held
// hidden or shown next are rendered before they show, and one come to rest is drawn from what it
// has until a quiet frame renders it, so that no frame renders many. Its letters come from the faces
// of text_runs.hpp, its language's first, shaped by HarfBuzz, measured for fitting the same way.
#pragma once

#include "engine/math.hpp"
#include "engine/text_fit.hpp"
#include "platform/sdl/debug_log.hpp"
#include "platform/sdl/raster_size.hpp"
#include "platform/sdl/sdl_ptr.hpp"
#include "platform/sdl/text_runs.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace sdl {

// How a label is written: the face of its language (engine::Language::font), whether its lines
// run right to left, and how they are aligned (already mirrored for right to left).
struct Script {
    std::string_view face;
    bool rtl = false;
    engine::TextAlign align = engine::TextAlign::Center;
};

// How the label's text fits its box drawn in these faces, as LabelCache draws it; nullopt
// without a font.
std::optional<engine::FittedText> fit_label(const engine::Text& label, Script script, Faces& faces);

class LabelCache {
  public:
    struct Label {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0; // texture pixels
        int font_pixels = 0;       // the size it was rendered at
        float scale = 1;           // its fitted letter height over the label's own `size`
        float squeeze = 1;         // narrowed this much to keep within its box (fit_text)
        std::uint64_t serial = 0;  // new_serial()
    };

    // `fonts`: the folder of the build's faces (Faces); `fallback`: a font used alone without them.
    LabelCache(SDL_Renderer* renderer, std::string fonts, std::string fallback, LogFn log);

    using Script = sdl::Script;
    // The label rendered for its own letters `pixels` high (before fitting); an empty Label when
    // the font or the text cannot be rendered.
    // `reach`: the letter height it is heading for (the same at rest).
    Label get(const engine::Text& label, Script script, float pixels, float reach);
    Label get(const engine::Text& label, float pixels) {
        return get(label, {{}, false, label.align}, pixels, pixels);
    }
    // The label ahead of need at its letters' `pixels`, as get() will want it at rest: fitted in
    // one call and rendered in the next ones, a line a call (work_ahead goes on with it), so a
    // caller can prepare one a frame. Either way it is
    // kept from ageing; with `work` false, it is only kept. Returns whether it did any work.
    bool prepare(const engine::Text& label, Script script, float pixels, bool work);
    std::optional<engine::FittedText> fit(const engine::Text& label, Script script) {
        return fit_label(label, script, faces_);
    }
    // With work ahead, a label that wants another size than it has (come to rest, or on its way
    // past what it has) is drawn from one that serves meanwhile (serving_raster), and rendered at
    // its own by work_ahead, a line of one a call; off, it is rendered at once.
    void set_rest_ahead(bool on) { rest_ahead_ = on; }
    // Renders a line of a label on its way (prepare), or of one wanted so; false when none was.
    bool work_ahead();
    void end_frame();
    // Drops every label not drawn since the last end_frame (the old scene's).
    void forget_unused();
    std::uint64_t rendered() const { return made_; }        // labels rendered so far, kept or not
    std::uint64_t rendered_ahead() const { return ahead_; } // of those, by prepare()

  private:
    struct Entry {
        int font_pixels;
        TexturePtr texture;
        int width, height;
        std::uint64_t last_used;
        std::uint64_t serial;
    };
    struct Cached {
        engine::FittedText fit;
        std::vector<Entry> entries;
        AskedSizes asked;
        int wanted = 0; // a size to render in a quiet frame (work_ahead), and how
        struct {
            std::string face;
            bool rtl = false;
            engine::TextAlign align = engine::TextAlign::Center;
        } script;
        SDL_Color color{};
    };
    // A label being rendered ahead of need, a line a call.
    struct Drawing {
        std::string key; // its line of the cache
        int size;
        LineDrawing lines;
    };
    // `text` names the label in a message when it cannot be rendered.
    Label render(std::string_view text, Script script, SDL_Color color, Cached& c, int size);
    // The label's rendering at `size` made a texture and kept.
    Label add(std::string_view text, Cached& c, int size, SurfacePtr rendered);
    // Starts rendering the label at `size` ahead of need, and renders its first line.
    void start(const std::string& key, const Cached& c, Script script, SDL_Color color, int size);
    // The next line of the label on its way; false when none is.
    bool step_drawing();
    std::unordered_map<std::string, Cached>::iterator
    drop(std::unordered_map<std::string, Cached>::iterator it);
    // The label's colour and its line of the cache, looked up by key_ as made for it; null when
    // it has none and `fit` is false, or it cannot be fitted.
    Cached* cached(const engine::Text& label, Script script, SDL_Color& color, bool fit);

    SDL_Renderer* renderer_;
    LogFn log_;
    Faces faces_;
    std::unordered_map<std::string, Cached> labels_; // by text, colour, box
    std::string key_;                                // reused, so a frame allocates no keys
    std::vector<RasterSize> sizes_;                  // reused by get()
    std::uint64_t frame_ = 1;
    std::uint64_t made_ = 0;
    std::uint64_t ahead_ = 0;
    bool rest_ahead_ = false;
    std::size_t wanting_ = 0; // labels with a size wanted
    std::optional<Drawing> drawing_;
};

} // namespace sdl
