// The keys and gamepad buttons the game takes, beyond the pointer and Back: those that move the
// keyboard focus and those that act on it. Every other key of a keyboard arrives as Other, which
// acts when the game is played with one key. A pad's B button is the Back key.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class Key : std::uint8_t {
    Tab,
    BackTab, // Shift+Tab
    Left,
    Right,
    Up,
    Down,
    Enter,
    Space,
    Other,
    PadUp, // the d-pad, or the left stick held that way
    PadDown,
    PadLeft,
    PadRight,
    PadA, // the bottom face button
};

// Whether the key is a gamepad's.
bool from_pad(Key key);
// The key's name in input scripts and recordings: "tab", "shift-tab", "left" ... "other" for a
// keyboard; "up", "down", "left", "right", "a" for a pad (the `pad` lines).
std::string_view key_name(Key key);
// The key of that name, a pad's when `pad`; none for a name that is no key.
std::optional<Key> key_named(std::string_view name, bool pad);
// Every name key_named takes, comma-separated, for error messages.
std::string_view key_names(bool pad);

} // namespace engine
