// ShowWithEffect: following the other object.
#include "game/effects/show_with_effect.hpp"

#include "engine/sprite.hpp"
#include "engine/world.hpp"

#include <algorithm>
#include <cmath>

namespace game {

void ShowWithEffect::update(float) {
    auto& art = object().require<engine::Sprite>();
    const engine::Object* other = with.get();
    // Stays 0 when the reference yields no object or an inactive one, so the drawing hides instead
    // of keeping its last alpha.
    float a = 0;
    if (other && other->active()) {
        const engine::Vec3 d = other->transform().position() - transform().position();
        a = alpha * std::clamp(1 - std::hypot(d.x, d.y) / fade, 0.f, 1.f);
    }
    // Only alpha is written, each update; the tint's colours survive.
    art.color.a = a;
}

} // namespace game
