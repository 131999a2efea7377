/*
 * Sizes a buffer from the file's reported length, capped just past the limit, fills it in one read
 * and trims it to what arrived.
 */
#include "engine/text_file.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace engine {

std::optional<std::string> read_text_file(const std::string& path, std::size_t limit) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // With a limit of 100, a 40-byte file gets 40 bytes and a 5000-byte one 101, as does a file
    // whose size is unknown.
    std::string text(ec ? limit + 1 : static_cast<std::size_t>(std::min<std::uintmax_t>(size, limit + 1)),
                     '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return std::nullopt;
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

} // namespace engine
