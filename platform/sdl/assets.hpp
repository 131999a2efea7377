// Where the desktop runtime reads art, sounds and the label font from.
#pragma once

#include <string>

namespace sdl {

struct AssetDirs {
    std::string art;   // sprite images are relative to this folder
    std::string sound; // audio clips are relative to this folder
    std::string font;  // a font used alone when there are no faces: the game's Latin one, or the system's
    std::string fonts = {}; // the build's faces for the labels (fonts/faces.txt); empty: `font` alone
    // Where the first frame's rasters are kept between starts (raster_store.hpp); empty: nowhere.
    // under() leaves it empty: the game's own start sets it, tools and tests do not.
    std::string rasters = {};

    // The folders under an assets root. The faces are the root's fonts folder when it has them
    // (the page, an installed game), else those the build made.
    static AssetDirs under(const std::string& root);
};

// The folder the running program was started from; empty when the system does not say.
std::string program_folder();

} // namespace sdl
