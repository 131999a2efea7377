// LabelCache: text labels rendered with SDL_ttf in their colour (a tint applied while drawing
// would take the software renderer off its fast path), cached by text, colour and pixel size. As with sprite
// art, a label shown at one size is rendered at that size, and a label whose size keeps changing is rendered
// at sizes rounded up to a step of 1.25.
#pragma once

#include "engine/math.hpp"
#include "platform/sdl/debug_log.hpp"
#include "platform/sdl/sdl_ptr.hpp"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace sdl {

class LabelCache {
  public:
    struct Label {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0; // texture pixels
        int font_pixels = 0;       // the size it was rendered at
    };

    LabelCache(SDL_Renderer* renderer, std::string font_path, LogFn log);

    // The label rendered for letters `pixels` high; an empty Label when the font or the text
    // cannot be rendered.
    Label get(const std::string& text, float pixels, const engine::Color& color);
    void end_frame();
    std::size_t label_count() const;

  private:
    struct Entry {
        int font_pixels;
        TexturePtr texture;
        int width, height;
        std::uint64_t last_used;
    };
    struct Text {
        std::vector<Entry> entries;
        std::vector<std::pair<int, std::uint64_t>> asked; // sizes asked this frame and the last
    };
    TTF_Font* font(int pixels);
    Label render(const std::string& text, SDL_Color color, Text& t, int size);

    SDL_Renderer* renderer_;
    std::string font_path_;
    LogFn log_;
    bool font_failed_ = false;
    std::unordered_map<int, FontPtr> fonts_;
    std::unordered_map<std::string, Text> labels_; // by text and colour
    std::string key_;                              // reused, so a frame allocates no keys
    std::uint64_t frame_ = 1;
};

} // namespace sdl
