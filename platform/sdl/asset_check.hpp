// The desktop's answer to the start-up check's question about a file a layout names: is it there,
// and do SDL_image (art) or SDL_mixer (sound) read it? Answers are kept per file, and a file that
// passed is kept in a proof (asset_proof.hpp), so that a later start decodes it again only when
// its bytes have changed.
#pragma once

#include "engine/reflect.hpp"
#include "platform/sdl/asset_proof.hpp"
#include "platform/sdl/assets.hpp"

#include <map>
#include <string>
#include <utility>

namespace sdl {

class AssetCheck {
  public:
    // `proof_path`: where the proof is read from and saved to (default_proof_path()); empty,
    // every file is decoded. Sounds are decoded on SDL's silent audio driver, opened when the
    // first sound must be and closed with the check, so that the check needs no audio device and
    // leaves none open.
    explicit AssetCheck(AssetDirs dirs, std::string proof_path = {});
    ~AssetCheck();
    AssetCheck(const AssetCheck&) = delete;
    AssetCheck& operator=(const AssetCheck&) = delete;

    // Why the file cannot be used, "" when it can.
    std::string problem(engine::AssetKind kind, const std::string& file);
    // Saves what passed for the next start; what went wrong, empty when it was saved or there
    // was nothing new. A place that cannot be written only costs the next start its speed.
    std::string save_proof() { return proof_.save(); }
    // How many files were decoded, rather than found in the proof.
    int decoded() const { return decoded_; }

  private:
    // `bytes`: the file's, read already; null, SDL reads the file.
    std::string decode_art(const std::string& path, const std::string* bytes) const;
    std::string decode_sound(const std::string& path, const std::string* bytes);
    bool open_mixer();

    AssetDirs dirs_;
    AssetProof proof_;
    bool audio_was_up_ = false;
    bool mixer_tried_ = false, mixer_ = false;
    int decoded_ = 0;
    std::map<std::pair<engine::AssetKind, std::string>, std::string> known_;
};

} // namespace sdl
