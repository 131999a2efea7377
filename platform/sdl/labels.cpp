// Fitting, rendering and retiring text labels.
#include "platform/sdl/labels.hpp"

#include "engine/text.hpp"
#include "platform/sdl/blit.hpp"
#include "platform/sdl/damage.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sdl {

namespace {
constexpr int kMinFontPixels = 4, kMaxFontPixels = 512;
// An entry goes once it has been unused for more than this many frames, but end_frame looks only
// on each 60th: one last drawn at frame 59 goes at 360, one last drawn at 60 stays until 420.
constexpr std::uint64_t kKeepFrames = 300;
// Labels are measured for fitting with the font at this size; widths at any other size follow
// in proportion, and what hinting adds at a small size the renderer takes back (draw_label).
constexpr int kMeasurePixels = 64;

// Rounds to the nearest whole size, halves up, then clamps: 12.5 gives 13, 2.6 gives 4 and 700
// gives 512.
int font_pixels(float v) {
    return std::clamp(static_cast<int>(std::lround(v)), kMinFontPixels, kMaxFontPixels);
}

// Copies the value's raw bytes, so T must be trivially copyable. Such keys serve for lookups
// within one run.
template <class T> void append_bytes(std::string& key, const T& v) {
    char bytes[sizeof v];
    std::memcpy(bytes, &v, sizeof v);
    key.append(bytes, sizeof v);
}
} // namespace

// log_ is declared before faces_, so it copies `log` before faces_ moves it away; swapping the two
// members would leave log_ with a moved-from function.
LabelCache::LabelCache(SDL_Renderer* renderer, std::string fonts, std::string fallback, LogFn log)
    : renderer_(renderer), log_(log), faces_(std::move(fonts), std::move(fallback), std::move(log)) {}

std::optional<engine::FittedText> fit_label(const engine::Text& label, Script script, Faces& faces) {
    const std::vector<int>& chain = faces.chain(script.face);
    if (chain.empty() || !faces.font(chain.front(), kMeasurePixels)) return std::nullopt;
    const engine::TextMetrics metrics{
        [&](std::string_view s) {
            return static_cast<float>(line_width(s, script.face, script.rtl, kMeasurePixels, faces)) /
                   kMeasurePixels;
        },
        static_cast<float>(line_height(script.face, kMeasurePixels, faces)) / kMeasurePixels};
    return engine::fit_text(label, metrics);
}

// Leaves the label's key in key_, which prepare hands on to start. Refusing a size of zero or less
// here also keeps get and prepare from dividing by it. The pointer stays good while other labels
// are added, since an unordered_map does not move its elements, but not past drop.
LabelCache::Cached* LabelCache::cached(const engine::Text& label, Script script, SDL_Color& rgb, bool fit) {
    if (label.text.empty() || label.size <= 0) return nullptr;
    const auto channel = [](float v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
    };
    const engine::Color& color = label.color;
    rgb = {channel(color.r), channel(color.g), channel(color.b), 255};
    // One cache line per text, colour and fitting.
    key_.assign(label.text);
    // The zero byte ends the text before the colour bytes begin. Alpha is left out, as letters are
    // rendered opaque, so labels that differ only in alpha share a line.
    key_.append({'\0', static_cast<char>(rgb.r), static_cast<char>(rgb.g), static_cast<char>(rgb.b)});
    append_bytes(key_, label.size);
    if (label.boxed()) {
        append_bytes(key_, label.box);
        append_bytes(key_, label.lines);
        append_bytes(key_, label.min_size);
    }
    append_bytes(key_, script.align);
    key_.push_back(script.rtl ? 'r' : 'l');
    key_.append(script.face);
    if (!fit) {
        const auto it = labels_.find(key_);
        return it == labels_.end() ? nullptr : &it->second;
    }
    const auto [it, added] = labels_.try_emplace(key_);
    Cached& c = it->second;
    if (added) {
        std::optional<engine::FittedText> f = this->fit(label, script);
        if (!f) {
            // The empty line is taken out again, so a later call tries the fitting afresh instead
            // of finding a label without a fit.
            labels_.erase(it);
            return nullptr;
        }
        c.fit = std::move(*f);
        if (!c.fit.fits) log_("label \"" + label.text + "\" does not fit its box at its smallest size");
    }
    return &c;
}

LabelCache::Label LabelCache::get(const engine::Text& label, Script script, float pixels, float reach) {
    SDL_Color rgb;
    Cached* found = cached(label, script, rgb, true);
    if (!found) return {};
    Cached& c = *found;
    // A label of size 40 fitted down to 30 has scale 0.75, so asked for at 80 pixels it is
    // rendered at 60.
    const float scale = c.fit.size / label.size;
    const int exact = font_pixels(pixels * scale), heading = font_pixels(reach * scale);
    const bool still = c.asked.ask({exact, exact}, frame_);
    sizes_.clear();
    // Kept in the order of c.entries, so the indices that pick_raster and serving_raster return
    // point into sizes_.
    for (const Entry& e : c.entries) sizes_.push_back({e.font_pixels, e.font_pixels});
    const RasterPick pick = pick_raster(sizes_, {exact, exact}, {heading, heading}, still);
    int size = pick.index >= 0 ? sizes_[static_cast<std::size_t>(pick.index)].h
                               : std::clamp(pick.make.h, kMinFontPixels, kMaxFontPixels);
    if (const int held = serving_raster(sizes_, {exact, exact}); rest_ahead_ && pick.index < 0 && held >= 0) {
        // Come to rest at another size, or on its way: drawn from what it has while its own is
        // rendered in a quiet frame (work_ahead).
        if (c.wanted == 0) ++wanting_;
        // The face is copied into a string because Script holds just a view, which may not outlive
        // this call. The script is part of the key, so the copy needs renewing only when the
        // wanted size changes.
        if (c.wanted != size) c.script = {std::string(script.face), script.rtl, script.align};
        c.wanted = size;
        c.color = rgb;
        size = sizes_[static_cast<std::size_t>(held)].h;
    }
    Label out = render(label.text, script, rgb, c, size);
    out.scale = scale;
    out.squeeze = c.fit.squeeze;
    return out;
}

bool LabelCache::prepare(const engine::Text& label, Script script, float pixels, bool work) {
    SDL_Color rgb;
    Cached* c = cached(label, script, rgb, false);
    // A label not seen before is only fitted in this call; its first line is rendered by a later
    // one.
    if (!c) return work && cached(label, script, rgb, true);
    if (c->fit.text.empty()) return false;
    const int size = font_pixels(pixels * c->fit.size / label.size);
    for (Entry& e : c->entries)
        if (e.font_pixels == size) {
            e.last_used = frame_;
            return false;
        }
    if (work) start(key_, *c, script, rgb, size);
    return work;
}

bool LabelCache::work_ahead() {
    if (step_drawing()) return true;
    if (wanting_ == 0) return false;
    for (auto& [key, c] : labels_) {
        if (c.wanted == 0) continue;
        const int size = c.wanted;
        // Cleared together with the count before the start. If the label is drawn again before its
        // lines are done, get may set it anew.
        c.wanted = 0;
        --wanting_;
        start(key, c, {c.script.face, c.script.rtl, c.script.align}, c.color, size);
        return true;
    }
    wanting_ = 0; // let go meanwhile
    return false;
}

// Replaces any drawing under way, along with the lines it had done. The label is remembered by
// key, not by pointer, since it may be dropped between two steps.
void LabelCache::start(const std::string& key, const Cached& c, Script script, SDL_Color color, int size) {
    drawing_ =
        Drawing{key, size, {c.fit.text, std::string(script.face), script.rtl, script.align, size, color}};
    step_drawing();
}

bool LabelCache::step_drawing() {
    if (!drawing_) return false;
    const auto it = labels_.find(drawing_->key);
    // Let go meanwhile, or rendered at once because it was drawn at that size.
    if (it == labels_.end() || std::any_of(it->second.entries.begin(), it->second.entries.end(),
                                           [&](const Entry& e) { return e.font_pixels == drawing_->size; })) {
        // This also ends a second start for a size that was asked for again while its first
        // drawing was still going on.
        drawing_.reset();
        return false;
    }
    if (drawing_->lines.step(faces_, true)) {
        // The texture is made and counted only after the last line; a failed one still ends the
        // drawing.
        if (add(it->second.fit.text, it->second, drawing_->size, drawing_->lines.surface()).texture) ++ahead_;
        drawing_.reset();
    }
    return true;
}

LabelCache::Label LabelCache::render(std::string_view text, Script script, SDL_Color color, Cached& c,
                                     int size) {
    for (Entry& e : c.entries)
        if (e.font_pixels == size) {
            e.last_used = frame_;
            return {e.texture.get(), e.width, e.height, size, 1, 1, e.serial};
        }
    if (c.fit.text.empty()) return {};
    // The fitted lines, each laid out in runs of one face and direction.
    return add(text, c, size,
               render_text(c.fit.text, script.face, script.rtl, script.align, size, color, faces_));
}

LabelCache::Label LabelCache::add(std::string_view text, Cached& c, int size, SurfacePtr s) {
    // Nothing is cached on failure, so the next get tries again.
    if (!s) {
        log_("cannot render label \"" + std::string(text) + "\": " + TTF_GetError());
        return {};
    }
    TexturePtr tex(upload(renderer_, s.get()));
    if (!tex) return {};
    SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
    // Linear, because get may hand out a texture of another size than the one asked for.
    SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeLinear);
    ++made_;
    c.entries.push_back({size, std::move(tex), s->w, s->h, frame_, new_serial()});
    const Entry& e = c.entries.back();
    return {e.texture.get(), e.width, e.height, size, 1, 1, e.serial};
}

void LabelCache::end_frame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    for (auto it = labels_.begin(); it != labels_.end();) {
        std::erase_if(it->second.entries, [&](const Entry& e) { return frame_ - e.last_used > kKeepFrames; });
        // A label fitted but not yet rendered has no entries and goes too; step_drawing then gives
        // up its drawing.
        it = it->second.entries.empty() ? drop(it) : std::next(it);
    }
}

void LabelCache::forget_unused() {
    for (auto it = labels_.begin(); it != labels_.end();) {
        // end_frame has already moved frame_ on, so this must run after the new scene is drawn or
        // prepared; called straight after end_frame it would drop everything.
        std::erase_if(it->second.entries, [&](const Entry& e) { return e.last_used != frame_; });
        it = it->second.entries.empty() ? drop(it) : std::next(it);
    }
}

std::unordered_map<std::string, LabelCache::Cached>::iterator
LabelCache::drop(std::unordered_map<std::string, Cached>::iterator it) {
    // Keeps wanting_ equal to the number of labels with a size wanted, which work_ahead relies on
    // to skip its search.
    if (it->second.wanted != 0) --wanting_;
    return labels_.erase(it);
}

} // namespace sdl
