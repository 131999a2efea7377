// The settings stores of the desktop and the browser.
#include "platform/sdl/settings_store.hpp"

#include "engine/text_file.hpp"
#include "platform/sdl/file_writer.hpp"

#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace sdl {

std::optional<std::string> FileStore::read() {
    return engine::read_text_file(path_.string(), engine::kSettingsBytes);
}

// The folder is taken from path_, since path has been moved from by then. A bare name such as
// "settings" has no parent path, so the current folder is the one cleared.
FileStore::FileStore(std::filesystem::path path) : path_(std::move(path)) {
    // A run killed while it saved left its temporary file: this start clears it away.
    remove_leftovers(path_.has_parent_path() ? path_.parent_path().string() : ".");
}

std::string FileStore::write(const std::string& text) {
    return write_whole_file(path_.string(), text);
}

std::filesystem::path default_settings_path() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    // A variable set to an empty string counts as unset, so an empty XDG_CONFIG_HOME falls through
    // to HOME instead of giving a relative path.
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
        // A missing key gives a null pointer, which read() turns into nullopt; a stored empty
        // string still gets a buffer and comes back as empty text.
        if (v == null) return 0;
        // lengthBytesUTF8 leaves out the closing zero, hence the one more: "é" is 2 bytes and
        // takes 3.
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
        // The text is copied before the buffer goes, as storage_get hands over memory from _malloc
        // that this side must free.
        std::string text(v);
        std::free(v);
        return text;
    }
    std::string write(const std::string& text) override {
        // An empty string reports success; setItem throws when storage refuses the text, and
        // storage_set turns that into 0.
        return storage_set(text.c_str()) ? std::string{} : "the page's local storage takes nothing";
    }
    std::string where() const override { return "the page's local storage"; }
};
} // namespace
#endif

std::unique_ptr<engine::SettingsStore> device_store(const std::filesystem::path& path) {
#ifdef __EMSCRIPTEN__
    // Only an empty path selects local storage; a path given in a browser build still goes to a
    // FileStore.
    if (path.empty()) return std::make_unique<PageStore>();
#endif
    const std::filesystem::path p = path.empty() ? default_settings_path() : path;
    if (p.empty()) return std::make_unique<engine::MemoryStore>();
    return std::make_unique<FileStore>(p);
}

} // namespace sdl
