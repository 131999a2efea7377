// The desktop's answer to the start-up check's question about a file a layout names: is it there,
// and do SDL_image (art) or SDL_mixer (sound) read it? Answers are kept per file.
#pragma once

#include "engine/reflect.hpp"
#include "platform/sdl/assets.hpp"

#include <map>
#include <string>
#include <utility>

namespace sdl {

class AssetCheck {
  public:
    // Sounds are decoded on SDL's silent audio driver, opened here and closed with the check, so
    // that the check needs no audio device and leaves none open.
    explicit AssetCheck(AssetDirs dirs);
    ~AssetCheck();
    AssetCheck(const AssetCheck&) = delete;
    AssetCheck& operator=(const AssetCheck&) = delete;

    // Why the file cannot be used, "" when it can.
    std::string problem(engine::AssetKind kind, const std::string& file);

  private:
    std::string decode_art(const std::string& path) const;
    std::string decode_sound(const std::string& path) const;

    AssetDirs dirs_;
    bool audio_was_up_ = false;
    bool mixer_ = false;
    std::map<std::pair<engine::AssetKind, std::string>, std::string> known_;
};

} // namespace sdl
