// SettingsStore: where the few choices a player keeps between runs are put away, as one short
// text. A device keeps it in a file or in the browser's storage; MemoryStore keeps it for one run
// only (tests, headless runs that name no file).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

// A few short lines are all a store keeps: a text past this is not one the game wrote, and one
// read from outside is cut here rather than read whole.
inline constexpr std::size_t kSettingsBytes = 4096;

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    // The text last saved, or none when nothing was ever saved or it cannot be read.
    virtual std::optional<std::string> read() = 0;
    // Replaces the saved text as a whole: after a failure the old text is still there. Returns
    // the error, empty on success.
    virtual std::string write(const std::string& text) = 0;
    // Where the text is kept, for the log.
    virtual std::string where() const = 0;
};

class MemoryStore : public SettingsStore {
  public:
    std::optional<std::string> read() override { return text; }
    std::string write(const std::string& t) override {
        text = t;
        return {};
    }
    std::string where() const override { return "memory"; }

    std::optional<std::string> text;
};

} // namespace engine
