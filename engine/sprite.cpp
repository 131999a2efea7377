/*
 * Looks up a sprite's named material as it awakes.
 */
#include "engine/sprite.hpp"

#include "engine/world.hpp"

namespace engine {

void Sprite::awake() {
    // An empty name leaves material_ as it was, null by default.
    if (!material_name.empty()) material_ = &world().materials().get(material_name);
}

} // namespace engine
