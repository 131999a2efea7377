// The world dump: the whole stage as JSON at one moment, for headless runs, reviews and bug
// reports. Objects come in hierarchy order, each with its place, its drawn state and the
// reflected fields of every component.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace engine {

class World;

// {"scene": build index, "time": seconds, "frame": n, "objects": [...]}, keys in that order.
nlohmann::ordered_json world_json(const World& world);
// The same as text, one object per line. The caller's extras (an object, such as the game's
// counters) are added as further top-level sections; one the dump already has is a programming
// error (std::invalid_argument).
std::string dump_world(const World& world);
std::string dump_world(const World& world, const nlohmann::json& extras);

} // namespace engine
