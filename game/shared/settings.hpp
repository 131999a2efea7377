// Settings: the grown-ups' choices, kept between runs. The defaults are the game as it always
// was: music and sounds on, pieces only dragged, store links opened at once; and the hand that
// helps a stuck child on.
#pragma once

#include "engine/settings_store.hpp"
#include "engine/world.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct Choices {
    bool music = true;
    bool sounds = true;
    bool tap_to_place = false; // a tap on a live piece carries it to its place
    bool link_gate = false;    // Rate and More games ask the grown-ups' gate first
    bool hint_hand = true;     // a hand shows the next move when the child is stuck (hint_hand.hpp)
    std::string language;      // a code of assets/lang; empty: not chosen, the system's is spoken
    // Played with one key: the focus steps on by itself every `step_seconds`, and any key, click
    // or tap acts on what it is on (focus.hpp).
    bool one_key = false;
    float step_seconds = kStepSeconds;
    friend bool operator==(const Choices&, const Choices&) = default;

    static constexpr float kStepSeconds = 1.5f;
    // From a quick hand to one that needs its time; the panel sets it in kStepBy steps.
    static constexpr float kFastestStep = 1, kSlowestStep = 4, kStepBy = 0.5f;
};

// The text of the settings file, one "name on|off" (or "step_seconds S") per line, and
// "language CODE" once one is chosen.
std::string to_text(const Choices& c);
// None when the text is not a settings text; a name that is not given keeps its default.
std::optional<Choices> from_text(std::string_view text);

class Settings {
  public:
    using Log = std::function<void(std::string_view)>;
    static Settings& Instance();

    // Reads the choices from the store (a missing or broken text means the defaults, and `log`
    // gets one line saying so) and saves every later change there.
    void attach(engine::SettingsStore& store, Log log);
    // Back to the defaults in memory, kept nowhere: every test begins here.
    void forget();

    const Choices& choices() const { return choices_; }
    // Takes the choices, saves them and makes the world sound as they say.
    void set(const Choices& c, engine::World& world);
    // Makes the world's music and sounds follow the choices; at the start of every run.
    void apply(engine::World& world) const;
    // Picks the language the run starts in: `forced` (--lang) when given, else the grown-ups'
    // choice, else the first of the system's languages (LC_ALL, LC_MESSAGES, LANG; the browser's)
    // the game has, else English. A choice or a system language the game lacks is passed over
    // with one log line.
    void start_language(engine::World& world, std::string_view forced,
                        const std::vector<std::string>& system) const;

  private:
    Choices choices_;
    engine::SettingsStore* store_ = nullptr;
    Log log_;
};

} // namespace game
