// Where the desktop runtime reads art, sounds and the label font from.
#pragma once

#include <string>

namespace sdl {

struct AssetDirs {
    std::string art;   // sprite images are relative to this folder
    std::string sound; // audio clips are relative to this folder
    std::string font;  // the label font file

    // The folders under an assets root; the font falls back to a system font when the game's
    // own is not there.
    static AssetDirs under(const std::string& root);
};

// The folder the running program was started from; empty when the system does not say.
std::string program_folder();

} // namespace sdl
