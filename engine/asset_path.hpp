// Asset paths: a layout names files relative to the assets' art or sound folder (and the build
// table layouts relative to the scenes folder), and none may lead out of its folder.
#pragma once

#include <string>

namespace engine {

// Why the path cannot name a file inside its folder ("" when it can): absolute, leading out of the
// folder once normalised, or naming the folder itself.
std::string asset_path_problem(const std::string& path);

} // namespace engine
