// Key names for scripts and recordings.
#include "engine/keys.hpp"

#include <array>

namespace engine {

namespace {
struct Named {
    Key key;
    std::string_view name;
};
// Pad rows reuse keyboard names: "up" stands for both Key::Up and Key::PadUp, so a name identifies
// a key only together with the pad flag.
constexpr std::array<Named, 14> kNames{{{Key::Tab, "tab"},
                                        {Key::BackTab, "shift-tab"},
                                        {Key::Left, "left"},
                                        {Key::Right, "right"},
                                        {Key::Up, "up"},
                                        {Key::Down, "down"},
                                        {Key::Enter, "enter"},
                                        {Key::Space, "space"},
                                        {Key::Other, "other"},
                                        {Key::PadUp, "up"},
                                        {Key::PadDown, "down"},
                                        {Key::PadLeft, "left"},
                                        {Key::PadRight, "right"},
                                        {Key::PadA, "a"}}};
} // namespace

// Rests on the order of the enum, where the pad keys come last, starting at PadUp. A keyboard key
// declared after PadUp would count as a pad key.
bool from_pad(Key key) {
    return key >= Key::PadUp;
}

std::string_view key_name(Key key) {
    for (const Named& n : kNames)
        if (n.key == key) return n.name;
    return "other";
}

std::optional<Key> key_named(std::string_view name, bool pad) {
    // For "up" with pad true, the Key::Up row matches by name but is passed over, and the search
    // ends at Key::PadUp.
    for (const Named& n : kNames)
        if (n.name == name && from_pad(n.key) == pad) return n.key;
    return std::nullopt;
}

std::string_view key_names(bool pad) {
    return pad ? "up, down, left, right, a or b"
               : "tab, shift-tab, left, right, up, down, enter, space or other";
}

} // namespace engine
