#include "engine/shown.hpp"

namespace engine {

std::string shown(std::string_view value) {
    constexpr std::size_t kLongest = 80;
    const bool cut = value.size() > kLongest;
    if (cut) {
        value = value.substr(0, kLongest - 3);
        // Not half a UTF-8 character: drop its continuation bytes and then its lead byte.
        while (!value.empty() && (static_cast<unsigned char>(value.back()) & 0xc0) == 0x80)
            value.remove_suffix(1);
        if (!value.empty() && static_cast<unsigned char>(value.back()) >= 0xc0) value.remove_suffix(1);
    }
    std::string out;
    for (const char c : value) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    return cut ? out + "..." : out;
}

std::string quoted(std::string_view value) {
    return "'" + shown(value) + "'";
}

} // namespace engine
