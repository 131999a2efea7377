// Asset paths.
#include "engine/asset_path.hpp"

#include <filesystem>

namespace engine {

std::string asset_path_problem(const std::string& path) {
    if (path.find('\0') != std::string::npos) return "the path holds a NUL character";
    if (path.find('\\') != std::string::npos)
        return "the path holds a backslash (folders are separated by '/')";
    const std::filesystem::path p(path);
    // The three tests differ on Windows, where "C:x" has a root name and "/x" a root directory
    // without being absolute.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return "the path is absolute";
    // Normalising brings a hidden climb to the front: "a/../../b" becomes "../b", and "a/.."
    // becomes ".".
    const std::filesystem::path normal = p.lexically_normal();
    if (normal.empty() || normal == ".") return "the path names no file";
    if (*normal.begin() == "..") return "the path leads out of its folder";
    return "";
}

} // namespace engine
