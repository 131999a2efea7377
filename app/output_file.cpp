// Output files made whole or not at all.
#include "app/output_file.hpp"

#include "app/usage_error.hpp"

#include <filesystem>

namespace app {

namespace fs = std::filesystem;

// begin() reports its trouble through `error`; it becomes a UsageError here, with the flag in
// front.
OutputFile::OutputFile(const std::string& flag, const std::string& path) {
    std::string error;
    file_ = sdl::NewFile::begin(path, error);
    if (!file_.open()) throw UsageError(flag + ": " + error);
}

// Only looks and makes nothing, so a missing folder passes. A bare file name has no parent path,
// and "." is checked in its place.
void check_rewritable_place(const std::string& flag, const std::string& path) {
    if (const std::string why = sdl::write_problem(path); !why.empty()) throw UsageError(flag + ": " + why);
    std::error_code ec;
    const fs::path dir = fs::path(path).has_parent_path() ? fs::path(path).parent_path() : fs::path(".");
    if (!fs::exists(dir, ec)) return;
    if (!fs::is_directory(dir, ec))
        throw UsageError(flag + ": " + in_quotes(dir.string()) + " is not a folder");
    if (const std::string why = sdl::folder_problem(dir.string()); !why.empty())
        throw UsageError(flag + ": cannot write " + in_quotes(path) + ": " + why);
}

// create_directories also returns false for a folder that is already there, so its result is
// ignored and `ec` and is_directory decide.
void check_output_folder(const std::string& flag, const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec))
        throw UsageError(flag + ": cannot make the folder " + in_quotes(dir));
    if (const std::string why = sdl::folder_problem(dir); !why.empty())
        throw UsageError(flag + ": cannot write in " + in_quotes(dir) + ": " + why);
}

} // namespace app
