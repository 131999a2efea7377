// The start-up check's proof of the files it decoded.
#include "platform/sdl/asset_proof.hpp"

#include "engine/text_file.hpp"
#include "platform/sdl/file_writer.hpp"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_mixer.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include <sys/stat.h>

namespace sdl {

namespace {
constexpr std::size_t kMostEntries = 4096; // past this, only the files of the latest check are kept
constexpr std::size_t kProofBytes = kMostEntries * 320;

const char* kind_name(engine::AssetKind kind) {
    return kind == engine::AssetKind::Sound ? "sound" : "art";
}

std::string hex(std::uint64_t v) {
    char buf[17];
    const auto [end, ec] = std::to_chars(buf, buf + 16, v, 16);
    (void)ec;
    return std::string(buf, end);
}

std::optional<std::uint64_t> number(std::string_view text, int base) {
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

// The running program, by its size and when it was built; empty when the system does not say.
// A page has no file of its own: its build is named by the page (a hash of its code and data).
std::string program_identity() {
#ifdef __EMSCRIPTEN__
    const char* build = std::getenv("STORYGAME_BUILD");
    return build && *build ? std::string("page ") + build : std::string();
#else
    struct stat st {};
    if (::stat("/proc/self/exe", &st) != 0) return {};
    return std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
#endif
}

std::string version(const SDL_version* v) {
    return std::to_string(v->major) + "." + std::to_string(v->minor) + "." + std::to_string(v->patch);
}
} // namespace

std::uint64_t content_hash(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string AssetProof::header() {
    const std::string program = program_identity();
    if (program.empty()) return {};
    return "shopping-day proven files 1, SDL_image " + version(IMG_Linked_Version()) + ", SDL_mixer " +
           version(Mix_Linked_Version()) + ", program " + program;
}

AssetProof::Entry AssetProof::entry(engine::AssetKind kind, const std::string& file, std::string_view bytes) {
    return {kind == engine::AssetKind::Sound ? engine::AssetKind::Sound : engine::AssetKind::Art, file,
            bytes.size(), content_hash(bytes)};
}

AssetProof::AssetProof(std::string path) : path_(std::move(path)) {
    const std::string head = header();
    if (head.empty()) path_.clear(); // a proof that cannot say which build made it is never kept
    if (path_.empty()) return;
    const std::optional<std::string> text = engine::read_text_file(path_, kProofBytes);
    if (!text || text->size() > kProofBytes || text->size() < 2 || text->back() != '\n') return;
    // The last line is the hash of everything before it: a file cut short or changed by hand is
    // not believed at all.
    const std::size_t last = text->rfind('\n', text->size() - 2);
    if (last == std::string::npos) return;
    const std::string_view body(text->data(), last + 1);
    const std::string_view seal(text->data() + last + 1, text->size() - last - 2);
    if (seal.substr(0, 4) != "end " || number(seal.substr(4), 16) != content_hash(body)) return;
    std::set<Entry> read;
    std::size_t at = 0;
    bool first = true;
    while (at < body.size()) {
        const std::size_t end = body.find('\n', at);
        const std::string_view line = body.substr(at, end - at);
        at = end + 1;
        if (first) {
            if (line != head) return;
            first = false;
            continue;
        }
        // "<art|sound> <size> <hash> <name>"
        const std::size_t a = line.find(' ');
        const std::size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
        const std::size_t c = b == std::string_view::npos ? b : line.find(' ', b + 1);
        if (c == std::string_view::npos || c + 1 >= line.size()) return;
        const std::string_view kind = line.substr(0, a);
        const auto size = number(line.substr(a + 1, b - a - 1), 10);
        const auto hash = number(line.substr(b + 1, c - b - 1), 16);
        if ((kind != "art" && kind != "sound") || !size || !hash) return;
        read.insert({kind == "sound" ? engine::AssetKind::Sound : engine::AssetKind::Art,
                     std::string(line.substr(c + 1)), *size, *hash});
    }
    if (first) return;
    entries_ = std::move(read);
}

bool AssetProof::holds(engine::AssetKind kind, const std::string& file, std::string_view bytes) const {
    return !entries_.empty() && entries_.count(entry(kind, file, bytes)) != 0;
}

void AssetProof::add(engine::AssetKind kind, const std::string& file, std::string_view bytes) {
    if (path_.empty() || file.find_first_of("\r\n") != std::string::npos) return;
    if (entries_.size() >= kMostEntries) entries_.clear(); // a cache, not a record: start it over
    changed_ = entries_.insert(entry(kind, file, bytes)).second || changed_;
}

std::string AssetProof::save() {
    if (path_.empty() || !changed_) return {};
    std::string text = header() + "\n";
    for (const auto& [kind, file, size, hash] : entries_)
        text +=
            std::string(kind_name(kind)) + " " + std::to_string(size) + " " + hex(hash) + " " + file + "\n";
    text += "end " + hex(content_hash(text)) + "\n";
    changed_ = false;
    return write_whole_file(path_, text);
}

std::string cache_path(const std::string& what) {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".cache";
    else
        return {};
#ifdef __EMSCRIPTEN__
    const std::string program = program_identity(); // one a build of the page
#else
    // One a program, so that two builds (or two installed games) do not keep undoing each other's.
    std::error_code ec;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec) return {};
#endif
    if (program.empty()) return {};
    return (base / "shopping-day" / (what + "-" + hex(content_hash(program)))).string();
}

std::string default_proof_path() {
    return cache_path("proven-files");
}

} // namespace sdl
