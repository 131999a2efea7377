// The settings stores of the desktop and the browser.
#include "platform/sdl/settings_store.hpp"

#include "engine/text_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <unistd.h>
#endif

namespace sdl {

std::optional<std::string> FileStore::read() {
    return engine::read_text_file(path_.string(), engine::kSettingsBytes);
}

namespace {
// The file a path names, through any links to it. The rename must replace that file, not the
// link: a user who keeps the settings elsewhere and links them here keeps the link.
std::filesystem::path through_links(std::filesystem::path at) {
    std::error_code ec;
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(at, ec); ++hops) {
        const std::filesystem::path to = std::filesystem::read_symlink(at, ec);
        if (ec) break;
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
    return at;
}
} // namespace

std::string FileStore::write(const std::string& text) {
    const std::filesystem::path file = through_links(path_);
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return "cannot make the folder " + file.parent_path().string() + ": " + ec.message();
    std::filesystem::path temp = file;
    temp += ".new";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return "cannot write " + temp.string() + ": " + std::strerror(errno);
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
#ifndef __EMSCRIPTEN__
    ok = ok && ::fsync(::fileno(f)) == 0; // on the disk before the rename makes it the one
#endif
    const int err = errno;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::filesystem::remove(temp, ec);
        return "cannot write " + temp.string() + ": " + std::strerror(err);
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return "cannot replace " + file.string() + ": " + ec.message();
    }
    return {};
}

std::filesystem::path default_settings_path() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    if (xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".config";
    else
        return {};
    return base / "shopping-day" / "settings";
}

#ifdef __EMSCRIPTEN__
namespace {
// Local storage may be switched off or full (a private window); then nothing is kept.
// clang-format off
EM_JS(char*, storage_get, (), {
    try {
        var v = window.localStorage.getItem('shopping-day-settings');
        if (v == null) return 0;
        var size = lengthBytesUTF8(v) + 1;
        var out = _malloc(size);
        stringToUTF8(v, out, size);
        return out;
    } catch (e) {
        return 0;
    }
});
// clang-format on
EM_JS(int, storage_set, (const char* text), {
    try {
        window.localStorage.setItem('shopping-day-settings', UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});

class PageStore : public engine::SettingsStore {
  public:
    std::optional<std::string> read() override {
        char* v = storage_get();
        if (!v) return std::nullopt;
        std::string text(v);
        std::free(v);
        return text;
    }
    std::string write(const std::string& text) override {
        return storage_set(text.c_str()) ? std::string{} : "the page's local storage takes nothing";
    }
    std::string where() const override { return "the page's local storage"; }
};
} // namespace
#endif

std::unique_ptr<engine::SettingsStore> device_store(const std::filesystem::path& path) {
#ifdef __EMSCRIPTEN__
    if (path.empty()) return std::make_unique<PageStore>();
#endif
    const std::filesystem::path p = path.empty() ? default_settings_path() : path;
    if (p.empty()) return std::make_unique<engine::MemoryStore>();
    return std::make_unique<FileStore>(p);
}

} // namespace sdl
