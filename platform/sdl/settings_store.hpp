// Where the grown-ups' choices are kept: on the desktop in a small file in the user's
// configuration folder, in a browser in the page's local storage.
#pragma once

#include "engine/settings_store.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace sdl {

// A file replaced as a whole on every write through the game's file writer (file_writer.hpp), so
// that a crash, a full disk or another game saving at the same time leaves the old choices or the
// new ones, never half of each. A path that is a link is written through to the file it links to;
// anything but a plain file there is left alone and the write fails.
class FileStore : public engine::SettingsStore {
  public:
    explicit FileStore(std::filesystem::path path);
    std::optional<std::string> read() override;
    std::string write(const std::string& text) override;
    std::string where() const override { return path_.string(); }

  private:
    std::filesystem::path path_;
};

// $XDG_CONFIG_HOME/shopping-day/settings, or ~/.config/shopping-day/settings; empty when neither
// variable is set.
std::filesystem::path default_settings_path();

// The store of the device the game runs on: the browser's local storage in a page, else the file
// at `path` (the default path when empty).
std::unique_ptr<engine::SettingsStore> device_store(const std::filesystem::path& path);

} // namespace sdl
