// DimEffect: following the dialog.
#include "game/effects/dim_effect.hpp"

#include "engine/sprite.hpp"
#include "engine/world.hpp"

#include <algorithm>
#include <cmath>

namespace game {

void DimEffect::update(float) {
    auto& veil = object().require<engine::Sprite>();
    const engine::Object* dialog = panel.get();
    float a = 0;
    if (dialog && dialog->active()) {
        const engine::Vec3 d = dialog->transform().position() - transform().position();
        // Only x and y count, so depth changes nothing. With alpha 1 and fade 5.33, a dialog 2.665
        // away gives 0.5; past 5.33 the clamp holds it at 0.
        a = alpha * std::clamp(1 - std::hypot(d.x, d.y) / fade, 0.f, 1.f);
    }
    veil.color.a = a;
}

} // namespace game
