#include "platform/sdl/renderer.hpp"

#include "platform/sdl/blit.hpp"

#include "engine/text.hpp"
#include "engine/texts.hpp"

#include <algorithm>
#include <cmath>

namespace sdl {

namespace {
Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

// The part of a drawing placed at `q` that the screen shows, in the drawing's pixels.
SDL_Rect visible_of(const Quad& q, const View& view) {
    const int x = static_cast<int>(std::lround(q.dst.x)), y = static_cast<int>(std::lround(q.dst.y));
    return {-x, -y, static_cast<int>(view.screen.x), static_cast<int>(view.screen.y)};
}

// Tiles within this many pixels of the view are made a little before they come into it.
constexpr int kTileMargin = 128;
// Hidden art this large (a share of the screen) is prepared before it is shown: a card, a
// loading screen, a panel that scales open. Smaller art is quick enough to make when it appears.
constexpr float kBigHidden = 0.2f;
// A turn drawn with the nearest pixel is drawn at whole steps of the angle that moves the copy's
// farthest corner by half a pixel: no pixel moves by more than a quarter of one, a drawing that
// wobbles by less damages nothing, and one within half a step of upright is drawn upright.
double crisp_turn(const Quad& q) {
    const double a = std::remainder(static_cast<double>(q.angle), 360.0);
    if (a == 0) return 0;
    const double rx = std::max(std::abs(q.center.x), std::abs(q.dst.w - q.center.x));
    const double ry = std::max(std::abs(q.center.y), std::abs(q.dst.h - q.center.y));
    const double step = 0.5 / std::max(std::hypot(rx, ry), 1.0) * 180 / M_PI;
    return std::round(a / step) * step;
}

// A drawing that moves slowly on a surface is drawn in steps of this many pixels, and drawn where
// it is once its place has stayed the same for this many frames.
constexpr float kSlowStep = 2;
constexpr std::uint16_t kRestFrames = 6;

bool same_rect(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// The copies of `list` by texture, each with its index, in the order of their textures' numbers.
void sort_by_serial(const std::vector<Copy>& list, std::vector<std::pair<std::uint64_t, std::size_t>>& out) {
    out.clear();
    for (std::size_t i = 0; i < list.size(); ++i) out.emplace_back(list[i].serial, i);
    std::sort(out.begin(), out.end());
}

// More damage rectangles than this are joined: each costs a pass over the frame's copies.
constexpr std::size_t kMostDamage = 8;
// Pixels of finished work ahead made textures in one frame: about a millisecond of copying.
constexpr std::size_t kAheadPixels = 1 << 20;
} // namespace

Renderer::Renderer(SDL_Renderer* target, const AssetDirs& dirs, LogFn log, bool smooth_turns,
                   bool keeps_pixels, SDL_Surface* surface)
    : target_(target), smooth_turns_(smooth_turns), textures_(target, dirs.art, log, dirs.rasters),
      labels_(target, dirs.fonts, dirs.font, log), resampled_(target), keeps_pixels_(keeps_pixels),
      surface_given_(surface) {}

const std::vector<SDL_Rect>& Renderer::draw(const engine::DrawList& list) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(target_, &w, &h);
    const View view = view_of(list, w, h);
    screen_ = {0, 0, w, h};
    frame_.clear();
    const bool new_scene = scene_loads_ && *scene_loads_ != list.scene_loads;
    if (ahead_) {
        // A new scene takes all that is ready and makes the rest itself, side by side.
        if (new_scene)
            textures_.settle_ahead();
        else
            textures_.adopt_ahead(kAheadPixels);
    }
    // Art new to this frame (a scene has just loaded) is rasterised side by side first.
    requests_.clear();
    for (const engine::DrawItem& item : list.items)
        if (item.kind == engine::DrawItem::Kind::Sprite && channel(item.tint.a) != 0 && item.image &&
            !item.image->empty()) {
            const Plan p = plan(item, view);
            if (p.drawn && !p.tiled)
                requests_.push_back({item.image, p.quad.dst.w, p.quad.dst.h, p.reach.x, p.reach.y});
        }
    const std::uint64_t made = textures_.rasterised() + labels_.rendered();
    textures_.prefetch(requests_);
    for (const engine::DrawItem& item : list.items) {
        if (channel(item.tint.a) == 0) continue;
        if (item.kind == engine::DrawItem::Kind::Text)
            draw_label(item, view);
        else
            draw_sprite(item, view);
    }
    // A frame that made a scene to come (ScenesAhead) has done its share: what this one holds
    // hidden is prepared in the next.
    const bool next_made = !list.ahead.empty() && (!prepared_ || prepared_->first != list.ahead_serial);
    const bool quiet = !new_scene && !next_made && textures_.rasterised() + labels_.rendered() == made;
    prepare_hidden(list, view, quiet);
    const bool labelled = prepare_labels(list, view, quiet);
    if (!new_scene) prepare_ahead(list);
    if (keeps_pixels_ && !smooth_turns_) hold_slow_moves();
#ifdef __EMSCRIPTEN__
    // A page has no worker thread: a piece of the work ahead in a frame that made nothing else,
    // not even a line of a label.
    if (ahead_ && quiet && !labelled) textures_.work_ahead();
#else
    (void)labelled;
#endif
    find_damage(list.clear);
    const Uint8 r = channel(list.clear.r), g = channel(list.clear.g), b = channel(list.clear.b);
    surface_ = pixels_target();
    if (surface_) SDL_RenderFlush(target_); // what SDL has queued lands before what is drawn here
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(target_, r, g, b, 255);
    for (const SDL_Rect& rect : damage_) {
        SDL_RenderSetClipRect(target_, &rect);
        // Under an opaque copy that covers the whole rectangle nothing shows: drawn from there.
        std::size_t first = 0;
        if (surface_) {
            first = covered(rect);
            if (first == kNone) {
                fill(surface_, rect, r, g, b, covered_, bands_, spans_);
                first = 0;
            }
        } else {
            SDL_RenderFillRect(target_, &rect);
        }
        for (std::size_t i = first; i < frame_.size(); ++i)
            if (SDL_HasIntersection(&frame_[i].bounds, &rect)) run(frame_[i], rect);
    }
    if (!damage_.empty()) SDL_RenderSetClipRect(target_, nullptr);
    // A new scene's first frame has drawn all it needs: what the old scene alone drew goes now.
    if (new_scene) {
        textures_.forget_unused();
        labels_.forget_unused();
    }
    scene_loads_ = list.scene_loads;
    textures_.end_frame();
    labels_.end_frame();
    resampled_.end_frame();
    frame_.swap(last_);
    return damage_;
}

// A drawing moving by a pixel or less a frame (a cloud drifting, the boy swaying) would damage
// the screen at every pixel it crosses; it is drawn where it was until it has moved kSlowStep
// pixels, which the eye does not tell from a smooth drift, and where it is as soon as it rests.
// A drawing is known from frame to frame by its texture, when each frame draws that texture once.
void Renderer::hold_slow_moves() {
    sort_by_serial(frame_, by_serial_);
    sort_by_serial(last_, last_by_serial_);
    const auto once = [](const auto& sorted, std::size_t i) {
        return (i == 0 || sorted[i - 1].first != sorted[i].first) &&
               (i + 1 == sorted.size() || sorted[i + 1].first != sorted[i].first);
    };
    std::size_t j = 0;
    for (std::size_t i = 0; i < by_serial_.size(); ++i) {
        const std::uint64_t serial = by_serial_[i].first;
        while (j < last_by_serial_.size() && last_by_serial_[j].first < serial) ++j;
        if (j == last_by_serial_.size() || last_by_serial_[j].first != serial || !once(by_serial_, i) ||
            !once(last_by_serial_, j))
            continue;
        Copy& c = frame_[by_serial_[i].second];
        const Copy& was = last_[last_by_serial_[j].second];
        c.still = same_rect(c.aim, was.aim) ? static_cast<std::uint16_t>(std::min(was.still + 1, 1000)) : 0;
        if (c.steady || c.still >= kRestFrames || c.angle != was.angle || c.dst.w != was.dst.w ||
            c.dst.h != was.dst.h || std::abs(c.dst.x - was.dst.x) >= kSlowStep ||
            std::abs(c.dst.y - was.dst.y) >= kSlowStep)
            continue;
        const SDL_Rect bounds = copy_bounds(was.dst, c.center, c.angle, screen_);
        if (bounds.w <= 0 || bounds.h <= 0) continue;
        c.dst = was.dst;
        c.bounds = bounds;
        c.prepared = c.prepared && ResampledCopies::takes(c);
    }
}

bool Renderer::at_rest() const {
    if (textures_.ahead_pending() != 0) return false;
    return std::all_of(last_.begin(), last_.end(), [](const Copy& c) { return same_rect(c.dst, c.aim); });
}

void Renderer::find_damage(const engine::Color& clear) {
    damage_.clear();
    const SDL_Rect screen = screen_;
    const bool same_screen = SDL_RectEquals(&screen, &last_screen_) && clear.r == last_clear_.r &&
                             clear.g == last_clear_.g && clear.b == last_clear_.b;
    last_screen_ = screen;
    last_clear_ = clear;
    if (repaint_all_ || !same_screen) {
        repaint_all_ = false;
        damage_.push_back(screen);
        return;
    }
    damage_between(last_, frame_, damage_);
    if (damage_.empty()) return;
    if (!keeps_pixels_) {
        damage_.assign(1, screen);
        return;
    }
    settle_damage(damage_, frame_, kMostDamage);
}

SDL_Surface* Renderer::pixels_target() const {
    if (!keeps_pixels_) return nullptr;
    SDL_Window* window = SDL_RenderGetWindow(target_);
    SDL_Surface* s = window ? SDL_GetWindowSurface(window) : surface_given_;
    return blits_into(s) && s->w == screen_.w && s->h == screen_.h ? s : nullptr;
}

std::size_t Renderer::covered(const SDL_Rect& rect) {
    covered_.clear();
    std::size_t whole = kNone;
    for (std::size_t i = 0; i < frame_.size(); ++i) {
        const Copy& c = frame_[i];
        if (!c.solid || c.angle != 0 || (c.flip != 0 && !c.whole) || c.resampled) continue;
        // Where it lands: the part of its texture it shows, at its own size.
        int w = 0, h = 0;
        SDL_QueryTexture(c.texture, nullptr, nullptr, &w, &h);
        SDL_Rect src = c.whole ? SDL_Rect{0, 0, w, h} : c.src, in{};
        const SDL_Rect texture{0, 0, w, h};
        if (!SDL_IntersectRect(&src, &texture, &in)) continue;
        const SDL_Rect lands{static_cast<int>(c.dst.x) + in.x - src.x,
                             static_cast<int>(c.dst.y) + in.y - src.y, in.w, in.h};
        if (!SDL_IntersectRect(&lands, &rect, &in)) continue;
        covered_.push_back(in);
        if (SDL_RectEquals(&in, &rect)) whole = i;
    }
    return whole;
}

void Renderer::run(const Copy& c, const SDL_Rect& clip) {
    // On a surface, copies at their own size are drawn straight from their raster, mirrored or
    // not; scaled and turned ones are resampled once a frame, not once for every damage
    // rectangle, and with no temporary surface.
    const Tint tint{c.r, c.g, c.b, c.a};
    if (surface_ && c.angle == 0 && !c.resampled)
        if (const Pixels p = texture_pixels(c.texture)) {
            const SDL_Point at{static_cast<int>(c.dst.x), static_cast<int>(c.dst.y)};
            blit(p, c.whole ? SDL_Rect{0, 0, p.w, p.h} : c.src, surface_, at, clip, tint, c.solid,
                 (c.flip & SDL_FLIP_HORIZONTAL) != 0, (c.flip & SDL_FLIP_VERTICAL) != 0);
            return;
        }
    if (surface_ && c.crisp && resampled_.draw_turned(c, surface_, clip, tint)) return;
    std::optional<ResampledCopies::Ready> ready;
    if (c.prepared) ready = resampled_.get(c);
    if (surface_ && ready)
        if (const Pixels p = texture_pixels(ready->texture)) {
            blit(p, ready->from, surface_, {ready->at.x, ready->at.y}, clip, tint, c.solid);
            return;
        }
    SDL_Texture* t = ready ? ready->texture : c.texture;
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    SDL_SetTextureBlendMode(t, c.solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (ready) {
        SDL_RenderCopy(target_, t, &ready->from, &ready->at);
    } else {
        if (c.crisp) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        SDL_RenderCopyExF(target_, t, c.whole ? nullptr : &c.src, &c.dst, c.angle, &c.center,
                          static_cast<SDL_RendererFlip>(c.flip));
        if (c.crisp) {
            SDL_RenderFlush(target_); // queued copies read the scale mode when they run
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        }
    }
    if (surface_) SDL_RenderFlush(target_); // before anything is drawn here over it
}

void Renderer::prepare_hidden(const engine::DrawList& list, const View& view, bool quiet) {
    const float big = view.screen.x * view.screen.y * kBigHidden;
    bool done = !quiet;
    const auto prepare = [&](const engine::DrawItem& item) {
        if (!item.image || item.image->empty()) return;
        // Where it would be drawn at its full size (a panel at scale 0 has its full size ahead).
        engine::DrawItem whole = item;
        if (item.reach.x != 0 && item.reach.y != 0) whole.size = item.reach;
        const Plan p = plan(whole, view);
        // Made ahead on the worker, every drawing held hidden is; made here, only big ones.
        if (!p.drawn || (!ahead_ && p.quad.dst.w * p.quad.dst.h < big)) return;
        const Quad& q = p.quad;
        const int w = static_cast<int>(std::ceil(q.dst.w - 0.01f)),
                  h = static_cast<int>(std::ceil(q.dst.h - 0.01f));
        const SDL_Rect visible = visible_of(q, view);
        const TextureCache::Request r{
            item.image, q.dst.w, q.dst.h, p.reach.x, p.reach.y, p.tiled && q.flip_x, p.tiled && q.flip_y};
        // What it would be drawn from is held on; the image's other sizes age as any art does.
        textures_.keep(r, p.tiled ? &visible : nullptr);
        if (ahead_) {
            // Not in a frame that rasterised (a scene's first): the worker would take a CPU its
            // rasterising wants.
            if (!quiet) return;
            if (p.tiled)
                textures_.want_tiles(*item.image, w, h, q.flip_x, q.flip_y, visible, true);
            else
                textures_.want(r, true);
            return;
        }
        if (done) return;
        const std::uint64_t before = textures_.rasterised();
        if (!p.tiled || !textures_.tiles(*item.image, w, h, q.flip_x, q.flip_y, visible, 0, nullptr))
            textures_.get(*item.image, q.dst.w, q.dst.h, p.reach.x, p.reach.y);
        done = textures_.rasterised() != before;
    };
    for (const engine::DrawItem& item : list.hidden) prepare(item);
    // Shown but too small to see yet: a panel about to scale open from nothing.
    for (const engine::DrawItem& item : list.items)
        if (item.kind == engine::DrawItem::Kind::Sprite && !plan(item, view).drawn) prepare(item);
}

void Renderer::prepare_ahead(const engine::DrawList& list) {
    if (!ahead_ || list.ahead.empty()) return;
    const std::pair<std::uint32_t, SDL_Rect> now{list.ahead_serial, screen_};
    if (prepared_ && prepared_->first == now.first && SDL_RectEquals(&prepared_->second, &now.second)) return;
    prepared_ = now;
    for (const engine::DrawList* next : list.ahead) {
        const View view = view_of(*next, screen_.w, screen_.h);
        for (const engine::DrawItem& item : next->items) {
            if (item.kind != engine::DrawItem::Kind::Sprite || channel(item.tint.a) == 0 || !item.image ||
                item.image->empty())
                continue;
            const Plan p = plan(item, view);
            if (!p.drawn) continue;
            const Quad& q = p.quad;
            if (p.tiled)
                textures_.want_tiles(*item.image, static_cast<int>(std::ceil(q.dst.w - 0.01f)),
                                     static_cast<int>(std::ceil(q.dst.h - 0.01f)), q.flip_x, q.flip_y,
                                     visible_of(q, view), false);
            else
                textures_.want({item.image, q.dst.w, q.dst.h, p.reach.x, p.reach.y}, false);
        }
    }
}

void Renderer::copy(const TextureCache::Texture& texture, const SDL_Rect* src, const Quad& q,
                    const engine::Color& tint) {
    if (!drawable(q)) return; // its whole pixels would not fit an int
    Copy c;
    c.serial = texture.serial;
    c.texture = texture.texture;
    c.whole = src == nullptr;
    if (src) c.src = *src;
    c.dst = q.dst;
    if (keeps_pixels_) {
        // The software renderer places copies at whole pixels, cutting the fractions off: a
        // drawing that moves by less than a pixel draws the same pixels and damages nothing.
        const auto whole = [](float v) { return static_cast<float>(static_cast<int>(v)); };
        c.dst = {whole(q.dst.x), whole(q.dst.y), whole(q.dst.w), whole(q.dst.h)};
    }
    c.aim = c.dst;
    c.center = q.center;
    c.angle = keeps_pixels_ && !smooth_turns_ ? crisp_turn(q) : q.angle;
    c.flip =
        static_cast<std::uint8_t>((q.flip_x ? SDL_FLIP_HORIZONTAL : 0) | (q.flip_y ? SDL_FLIP_VERTICAL : 0));
    c.r = channel(tint.r), c.g = channel(tint.g), c.b = channel(tint.b), c.a = channel(tint.a);
    // Opaque art, shown whole and unturned, covers what is below: no need to blend it.
    c.solid = texture.opaque && c.a == 255 && c.angle == 0;
    c.crisp = !smooth_turns_ && c.angle != 0;
    const float sw = src ? static_cast<float>(src->w) : static_cast<float>(texture.width);
    const float sh = src ? static_cast<float>(src->h) : static_cast<float>(texture.height);
    c.resampled = c.angle != 0 || std::abs(sw - c.dst.w) > 0.01f || std::abs(sh - c.dst.h) > 0.01f;
    c.bounds = copy_bounds(c.dst, c.center, c.angle, screen_);
    c.prepared = keeps_pixels_ && (c.resampled || c.flip) && ResampledCopies::takes(c);
    if (c.bounds.w > 0 && c.bounds.h > 0) frame_.push_back(c); // else off the screen
}

void Renderer::copy_whole(const TextureCache::Texture& texture, Quad q, const engine::Color& tint) {
    // A raster within a pixel of the drawn size is drawn at its own size: no resampling, and the
    // software renderer's fast path.
    const float tw = static_cast<float>(texture.width), th = static_cast<float>(texture.height);
    if (std::abs(tw - q.dst.w) <= 1 && std::abs(th - q.dst.h) <= 1) {
        q.center = {q.center.x * tw / q.dst.w, q.center.y * th / q.dst.h};
        q.dst.w = tw;
        q.dst.h = th;
    }
    copy(texture, nullptr, q, tint);
}

Renderer::Plan Renderer::plan(const engine::DrawItem& item, const View& view) {
    Plan p;
    p.quad = place(view, item.position, item.size, item.pivot, item.rotation);
    // A list made by hand may leave the reach out: the drawing is at rest.
    const engine::Vec2 reach = item.reach.x != 0 && item.reach.y != 0 ? item.reach : item.size;
    p.reach = {std::abs(reach.x) * view.unit, std::abs(reach.y) * view.unit};
    p.drawn = p.quad.dst.w >= 0.5f && p.quad.dst.h >= 0.5f && drawable(p.quad);
    p.scrolled = !(item.uv_offset == engine::Vec2{});
    const Quad& q = p.quad;
    p.tiled = p.drawn && !p.scrolled && q.angle == 0 && std::abs(p.reach.x - q.dst.w) <= 1 &&
              std::abs(p.reach.y - q.dst.h) <= 1 &&
              std::ceil(q.dst.w) * std::ceil(q.dst.h) > view.screen.x * view.screen.y;
    return p;
}

void Renderer::draw_sprite(const engine::DrawItem& item, const View& view) {
    if (!item.image || item.image->empty()) return;
    Plan p = plan(item, view);
    if (!p.drawn) return;
    Quad& q = p.quad;
    if (p.tiled) {
        tiles_.clear();
        const int x = static_cast<int>(std::lround(q.dst.x)), y = static_cast<int>(std::lround(q.dst.y));
        const int w = static_cast<int>(std::ceil(q.dst.w - 0.01f)),
                  h = static_cast<int>(std::ceil(q.dst.h - 0.01f));
        const SDL_Rect visible{-x, -y, static_cast<int>(view.screen.x), static_cast<int>(view.screen.y)};
        if (textures_.tiles(*item.image, w, h, q.flip_x, q.flip_y, visible, kTileMargin, &tiles_)) {
            for (const TextureCache::Tile& t : tiles_) {
                Quad tq;
                tq.dst = {static_cast<float>(x + t.at.x), static_cast<float>(y + t.at.y),
                          static_cast<float>(t.at.w), static_cast<float>(t.at.h)};
                copy({t.texture, t.texture_w ? t.texture_w : t.at.w, t.texture_h ? t.texture_h : t.at.h,
                      t.opaque, t.serial},
                     nullptr, tq, item.tint);
                if (!frame_.empty() && frame_.back().serial == t.serial) frame_.back().steady = true;
            }
            return;
        }
    }
    const TextureCache::Texture tex = textures_.get(*item.image, q.dst.w, q.dst.h, p.reach.x, p.reach.y);
    if (!tex) return;
    if (!p.scrolled) {
        copy_whole(tex, q, item.tint);
        return;
    }
    std::array<Piece, 4> pieces;
    const int n = scroll_pieces(q, item.uv_offset, tex.width, tex.height, pieces);
    for (int i = 0; i < n; ++i) {
        Piece& piece = pieces[static_cast<std::size_t>(i)];
        Quad& pq = piece.quad;
        // As with whole rasters: within a pixel of its part of the texture, a piece is not resampled.
        const float sw = static_cast<float>(piece.src.w), sh = static_cast<float>(piece.src.h);
        if (std::abs(sw - pq.dst.w) <= 1 && std::abs(sh - pq.dst.h) <= 1) {
            pq.center = {pq.center.x * sw / pq.dst.w, pq.center.y * sh / pq.dst.h};
            pq.dst.w = sw;
            pq.dst.h = sh;
        }
        copy(tex, &piece.src, pq, item.tint);
    }
}

namespace {
// How the label is written: in a language written right to left a line starts at the right, so
// left and right trade places.
LabelCache::Script script_of(const engine::DrawItem& item) {
    const bool rtl = item.language && item.language->rtl;
    const engine::TextAlign align = rtl ? engine::mirrored(item.label->align) : item.label->align;
    return {item.language ? std::string_view(item.language->font) : std::string_view{}, rtl, align};
}
// Whether a label's letters this many pixels high can be read and drawn.
bool readable(float pixels) {
    return pixels >= 1 && pixels <= kFarthestPixel;
}
} // namespace

bool Renderer::prepare_labels(const engine::DrawList& list, const View& view, bool quiet) {
    if (!ahead_) return false;
    bool work = quiet && !labels_.work_ahead();
    const auto prepare = [&](const engine::DrawItem& item, const View& in) {
        if (!item.label) return;
        const float reach = std::abs(item.reach.y != 0 ? item.reach.y : item.size.y) * in.unit;
        if (readable(reach) && labels_.prepare(*item.label, script_of(item), reach, work)) work = false;
    };
    for (const engine::DrawItem& item : list.hidden) prepare(item, view);
    for (const engine::DrawItem& item : list.items)
        if (item.kind == engine::DrawItem::Kind::Text && !readable(std::abs(item.size.y) * view.unit))
            prepare(item, view);
    // Then the labels the next scenes show first, after what this one holds hidden.
    for (const engine::DrawList* next : list.ahead) {
        const View at = view_of(*next, screen_.w, screen_.h);
        for (const engine::DrawItem& item : next->items)
            if (item.kind == engine::DrawItem::Kind::Text) prepare(item, at);
    }
    return quiet && !work; // a label's work was done
}

void Renderer::draw_label(const engine::DrawItem& item, const View& view) {
    if (!item.label || item.size.y == 0) return;
    const engine::Text& text = *item.label;
    const float pixels = std::abs(item.size.y) * view.unit;
    if (!readable(pixels)) return; // too small to read, or too far to draw
    const float reach =
        std::min(item.reach.y != 0 ? std::abs(item.reach.y) * view.unit : pixels, kFarthestPixel);
    const LabelCache::Script script = script_of(item);
    const engine::TextAlign align = script.align;
    const LabelCache::Label label = labels_.get(text, script, pixels, reach);
    if (!label.texture) return;
    // Its letters are `pixels` times its fitted scale high whatever size it was rendered at, and
    // a wider x scale stretches it.
    const float to_world = pixels * label.scale / static_cast<float>(label.font_pixels) / view.unit;
    const float stretch = std::abs(item.size.x / item.size.y);
    float width = label.width * to_world * stretch * label.squeeze;
    // The box scales with the object; what hinting adds to the fitted width is taken back here.
    const float box = text.boxed() ? text.box.x * std::abs(item.size.x) / text.size : 0;
    if (box > 0) width = std::min(width, box);
    const engine::Vec2 size{std::copysign(width, item.size.x),
                            std::copysign(label.height * to_world, item.size.y)};
    // Centred on its object, or against its box's side (the object itself without a box).
    float shift = 0;
    if (align != engine::TextAlign::Center)
        shift = (align == engine::TextAlign::Left ? -1.f : 1.f) * (box - width) / 2 *
                (item.size.x < 0 ? -1.f : 1.f);
    const float turn = item.rotation * engine::kDegToRad;
    const engine::Vec2 at{item.position.x + shift * std::cos(turn), item.position.y + shift * std::sin(turn)};
    // The label is rendered in its colour; only its alpha is applied here.
    const Quad q = place(view, at, size, {0.5f, 0.5f}, item.rotation);
    if (drawable(q))
        copy_whole({label.texture, label.width, label.height, false, label.serial}, q,
                   {1, 1, 1, item.tint.a});
}

} // namespace sdl
