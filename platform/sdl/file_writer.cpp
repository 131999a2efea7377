// Files made whole or not at all.
#include "platform/sdl/file_writer.hpp"

#include "engine/shown.hpp"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sdl {

namespace fs = std::filesystem;

namespace {
// Temporary files are ".storygame-PID-N.part": at most 38 bytes, whatever the file's own name.
constexpr std::string_view kPrefix = ".storygame-", kSuffix = ".part";
// As many links as the system itself follows in one path before it gives up.
constexpr int kMostLinks = 40;
// A temporary file is written within a moment of being made, or held open by a live run (which
// locks it); one this old and not locked was left by a run that was killed.
constexpr std::time_t kLeftoverSeconds = 60;

std::string error_text(int err) {
    return std::strerror(err);
}

// Follows `at` through its links to where they end, which may be nothing yet. Returns errno.
// By hand, since std::filesystem has no call for it: canonical() refuses a link to a file not made
// yet, and weakly_canonical() stops at such a link and gives the link itself back (tried on this
// system's library), so the rename would replace the link instead of the file it names.
int follow_links(fs::path& at) {
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode)) return 0;
        if (hops == kMostLinks) return ELOOP;
        std::error_code ec;
        const fs::path to = fs::read_symlink(at, ec);
        if (ec) return ec.value();
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
}

fs::path folder_of(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// Why `path` cannot be written; `at` is left at the file its links end at.
std::string problem_at(const std::string& path, fs::path& at) {
    at = path;
    const int err = follow_links(at);
    if (err == ENOTDIR) return engine::quoted(folder_of(at).string()) + " is not a folder";
    if (err == ELOOP) return engine::quoted(path) + " leads through too many links";
    if (err) return "cannot write " + engine::quoted(path) + ": " + error_text(err);
    struct stat st {};
    if (::stat(at.c_str(), &st) != 0) return {};
    if (S_ISDIR(st.st_mode)) return engine::quoted(path) + " is a folder";
    if (!S_ISREG(st.st_mode)) return engine::quoted(path) + " is not a plain file (a pipe or a device?)";
    return {};
}

bool is_temp_name(const std::string& name) {
    return name.size() > kPrefix.size() + kSuffix.size() && name.starts_with(kPrefix) &&
           name.ends_with(kSuffix);
}

// Each folder is swept once a run, before the run's first file there.
void sweep_once(const fs::path& dir) {
    static std::mutex mutex;
    static std::set<std::string> swept;
    {
        const std::lock_guard lock(mutex);
        if (!swept.insert(fs::absolute(dir).lexically_normal().string()).second) return;
    }
    remove_leftovers(dir.string());
}

int make_temp(const fs::path& dir, std::string& temp) {
    static std::atomic<unsigned> count{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Another system's process may share the number (a container writing in the same folder).
        std::string name = std::string(kPrefix) + std::to_string(::getpid()) + "-" + std::to_string(count++);
        if (attempt > 0) name += "-" + std::to_string(std::random_device{}() % 100000);
        temp = (dir / (name + std::string(kSuffix))).string();
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}
} // namespace

std::string write_problem(const std::string& path) {
    fs::path at;
    return problem_at(path, at);
}

NewFile NewFile::begin(const std::string& path, std::string& error, bool make_folder) {
    fs::path at;
    error = problem_at(path, at);
    if (!error.empty()) return {};
    const fs::path dir = folder_of(at);
    if (make_folder) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) {
            error = "cannot make the folder " + engine::quoted(dir.string()) + ": " + ec.message();
            return {};
        }
    }
    sweep_once(dir);
    NewFile f;
    f.fd_ = make_temp(dir, f.temp_);
    if (f.fd_ < 0) {
        const int err = errno;
        std::error_code ec;
        if (err == ENOENT && !fs::is_directory(dir, ec))
            error = "no folder " + engine::quoted(dir.string()) + " to write " + engine::quoted(path) + " in";
        else
            error = "cannot write " + engine::quoted(path) + ": " + error_text(err);
        f.temp_.clear();
        return {};
    }
    ::flock(f.fd_, LOCK_EX | LOCK_NB);
    // A file replaced keeps who may read it (settings kept private stay private).
    struct stat st {};
    if (::stat(at.c_str(), &st) == 0) ::fchmod(f.fd_, st.st_mode & 07777);
    f.target_ = at.string();
    return f;
}

NewFile::~NewFile() {
    drop();
}

NewFile::NewFile(NewFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), temp_(std::exchange(other.temp_, {})),
      target_(std::exchange(other.target_, {})) {}

NewFile& NewFile::operator=(NewFile&& other) noexcept {
    if (this != &other) {
        drop();
        fd_ = std::exchange(other.fd_, -1);
        temp_ = std::exchange(other.temp_, {});
        target_ = std::exchange(other.target_, {});
    }
    return *this;
}

void NewFile::drop() {
    if (fd_ < 0) return;
    ::unlink(temp_.c_str());
    ::close(fd_);
    fd_ = -1;
    temp_.clear();
}

std::string NewFile::append(std::string_view bytes) {
    if (fd_ < 0) return "nothing to write to";
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return "cannot write " + engine::quoted(target_) + ": " + error_text(errno);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

std::string NewFile::commit() {
    if (fd_ < 0) return "nothing to keep";
    // What the target is may have changed while the file was written (a long run's trace).
    fs::path at;
    std::string error = problem_at(target_, at);
    if (error.empty() && ::fsync(fd_) != 0)
        error = "cannot write " + engine::quoted(target_) + ": " + error_text(errno);
    if (error.empty() && ::rename(temp_.c_str(), target_.c_str()) != 0)
        error = "cannot replace " + engine::quoted(target_) + ": " + error_text(errno);
    if (!error.empty()) {
        drop();
        return error;
    }
    ::close(fd_); // after the rename: until then the lock marks the file as in use
    fd_ = -1;
    temp_.clear();
    return {};
}

std::string write_whole_file(const std::string& path, std::string_view text) {
    std::string error;
    NewFile f = NewFile::begin(path, error, true);
    if (!f.open()) return error;
    if (std::string e = f.append(text); !e.empty()) return e;
    return f.commit();
}

std::string folder_problem(const std::string& dir) {
    std::string temp;
    const int fd = make_temp(dir, temp);
    if (fd < 0) return error_text(errno);
    ::unlink(temp.c_str());
    ::close(fd);
    return {};
}

void remove_leftovers(const std::string& dir) {
    const std::time_t old = std::time(nullptr) - kLeftoverSeconds;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!is_temp_name(name)) continue;
        const std::string path = it->path().string();
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_mtime > old) continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
        ::close(fd);
    }
}

} // namespace sdl
