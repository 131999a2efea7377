// Rendering and retiring text labels.
#include "platform/sdl/labels.hpp"

#include <algorithm>
#include <cmath>

namespace sdl {

namespace {
constexpr int kMinFontPixels = 4, kMaxFontPixels = 512;
constexpr std::uint64_t kKeepFrames = 300;
} // namespace

LabelCache::LabelCache(SDL_Renderer* renderer, std::string font_path, LogFn log)
    : renderer_(renderer), font_path_(std::move(font_path)), log_(std::move(log)) {}

TTF_Font* LabelCache::font(int pixels) {
    if (font_failed_) return nullptr;
    FontPtr& f = fonts_[pixels];
    if (!f) {
        f.reset(TTF_OpenFont(font_path_.c_str(), pixels));
        if (!f) {
            font_failed_ = true;
            log_("cannot open font " + font_path_ + ": " + TTF_GetError());
            return nullptr;
        }
        TTF_SetFontWrappedAlign(f.get(), TTF_WRAPPED_ALIGN_CENTER);
    }
    return f.get();
}

LabelCache::Label LabelCache::get(const std::string& text, float pixels, float reach,
                                  const engine::Color& color) {
    if (text.empty()) return {};
    const auto channel = [](float v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
    };
    const SDL_Color rgb{channel(color.r), channel(color.g), channel(color.b), 255};
    // One cache line per text and colour.
    key_.assign(text);
    key_.append({'\0', static_cast<char>(rgb.r), static_cast<char>(rgb.g), static_cast<char>(rgb.b)});
    Text& t = labels_[key_];
    const auto font_pixels = [](float v) {
        return std::clamp(static_cast<int>(std::lround(v)), kMinFontPixels, kMaxFontPixels);
    };
    const int exact = font_pixels(pixels), heading = font_pixels(reach);
    const bool still = t.asked.ask({exact, exact}, frame_);
    sizes_.clear();
    for (const Entry& e : t.entries) sizes_.push_back({e.font_pixels, e.font_pixels});
    const RasterPick pick = pick_raster(sizes_, {exact, exact}, {heading, heading}, still);
    return render(text, rgb, t,
                  pick.index >= 0 ? sizes_[static_cast<std::size_t>(pick.index)].h
                                  : std::clamp(pick.make.h, kMinFontPixels, kMaxFontPixels));
}

LabelCache::Label LabelCache::render(const std::string& text, SDL_Color color, Text& t, int size) {
    for (Entry& e : t.entries)
        if (e.font_pixels == size) {
            e.last_used = frame_;
            return {e.texture.get(), e.width, e.height, size};
        }
    TTF_Font* f = font(size);
    if (!f) return {};
    // Wrapped rendering with no width limit breaks lines at newlines only.
    SurfacePtr s(TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), color, 0));
    if (!s) {
        log_("cannot render label \"" + text + "\": " + TTF_GetError());
        return {};
    }
    TexturePtr tex(SDL_CreateTextureFromSurface(renderer_, s.get()));
    if (!tex) return {};
    SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeLinear);
    ++made_;
    t.entries.push_back({size, std::move(tex), s->w, s->h, frame_});
    const Entry& e = t.entries.back();
    return {e.texture.get(), e.width, e.height, size};
}

void LabelCache::end_frame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    for (auto it = labels_.begin(); it != labels_.end();) {
        std::erase_if(it->second.entries, [&](const Entry& e) { return frame_ - e.last_used > kKeepFrames; });
        it = it->second.entries.empty() ? labels_.erase(it) : std::next(it);
    }
}

void LabelCache::forget_unused() {
    for (auto it = labels_.begin(); it != labels_.end();) {
        std::erase_if(it->second.entries, [&](const Entry& e) { return e.last_used != frame_; });
        it = it->second.entries.empty() ? labels_.erase(it) : std::next(it);
    }
}

} // namespace sdl
