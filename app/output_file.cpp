// Output files made whole or not at all.
#include "app/output_file.hpp"

#include "app/usage_error.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <utility>

namespace app {

namespace fs = std::filesystem;

namespace {
// Creates `path` afresh; returns errno, 0 on success.
int create_new(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

// A file is written under a temporary name and renamed over its own: over a pipe, a device or a
// socket (--trace /dev/stdout, --settings /dev/null) that rename would put a plain file in its
// place, and reading one could wait for ever. Only a plain file, or nothing yet, may be named.
void refuse_special(const std::string& flag, const std::string& path) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (fs::is_directory(st)) throw UsageError(flag + ": " + in_quotes(path) + " is a folder");
    if (fs::exists(st) && !fs::is_regular_file(st))
        throw UsageError(flag + ": " + in_quotes(path) + " is not a plain file (a pipe or a device?)");
}

// Makes and removes a file in `dir` to learn whether files can be made there; returns errno, 0 if so.
int probe(const fs::path& dir) {
    const std::string path = (dir / (".probe-" + std::to_string(::getpid()))).string();
    if (const int err = create_new(path)) return err;
    std::error_code ec;
    fs::remove(path, ec);
    return 0;
}

std::string cannot_write(const std::string& flag, const std::string& path, int err) {
    const fs::path dir = fs::path(path).parent_path();
    std::error_code ec;
    if (err == ENOENT && !dir.empty() && !fs::is_directory(dir, ec))
        return flag + ": no folder " + in_quotes(dir.string()) + " to write " + in_quotes(path) + " in";
    return flag + ": cannot write " + in_quotes(path) + ": " + std::strerror(err);
}
} // namespace

OutputFile::OutputFile(const std::string& flag, const std::string& path) {
    refuse_special(flag, path);
    const std::string temp = path + ".part-" + std::to_string(::getpid());
    if (const int err = create_new(temp)) throw UsageError(cannot_write(flag, path, err));
    path_ = path;
    temp_ = temp;
}

OutputFile::~OutputFile() {
    drop();
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : path_(std::exchange(other.path_, {})), temp_(std::exchange(other.temp_, {})) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        drop();
        path_ = std::exchange(other.path_, {});
        temp_ = std::exchange(other.temp_, {});
    }
    return *this;
}

void OutputFile::drop() {
    if (temp_.empty()) return;
    std::error_code ec;
    fs::remove(temp_, ec);
    temp_.clear();
}

std::string OutputFile::keep() {
    if (temp_.empty()) return "nothing to keep";
    std::error_code ec;
    fs::rename(temp_, path_, ec);
    if (ec) return ec.message();
    temp_.clear();
    return {};
}

void check_rewritable_place(const std::string& flag, const std::string& path) {
    refuse_special(flag, path);
    std::error_code ec;
    const fs::path dir = fs::path(path).parent_path();
    if (!fs::exists(dir.empty() ? "." : dir, ec)) return;
    if (!fs::is_directory(dir.empty() ? "." : dir, ec))
        throw UsageError(flag + ": " + in_quotes(dir.string()) + " is not a folder");
    if (const int err = probe(dir))
        throw UsageError(flag + ": cannot write " + in_quotes(path) + ": " + std::strerror(err));
}

void check_output_folder(const std::string& flag, const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec))
        throw UsageError(flag + ": cannot make the folder " + in_quotes(dir));
    if (const int err = probe(dir))
        throw UsageError(flag + ": cannot write in " + in_quotes(dir) + ": " + std::strerror(err));
}

} // namespace app
