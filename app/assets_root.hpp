// Finding the assets folder: next to the installed binary (../assets or ./assets beside it),
// else the source tree's.
#pragma once

#include <string>

namespace app {

// The first folder that holds scenes/build.json; throws std::runtime_error naming the places
// looked in when none does.
std::string find_assets_root();

} // namespace app
