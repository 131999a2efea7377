// AdRequest: what the game asks an ad for. The game sets only the child-directed tag; the other
// fields exist because the ads SDK offers them, and a stand-in records them to show they stay empty.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct AdRequest {
    std::optional<bool> tag_for_child_directed_treatment;
    std::vector<std::string> test_devices;
    std::vector<std::string> keywords;
    std::optional<std::string> birthday;
    std::optional<std::string> gender;
    std::map<std::string, std::string> extras;
};

} // namespace game
