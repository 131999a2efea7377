// Materials: shared by name, so that changing one changes every sprite drawn with it. They are
// assets, not stage objects, and keep their state across scene loads.
#pragma once

#include "engine/sprite.hpp"

#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class Materials {
  public:
    Material& get(const std::string& name) {
        auto& m = by_name_[name];
        if (!m) m = std::make_unique<Material>(Material{name, {}});
        return *m;
    }

  private:
    std::unordered_map<std::string, std::unique_ptr<Material>> by_name_;
};

} // namespace engine
