/*
 * The first awake() claims the static slot and later ones destroy their own object; on_destroy()
 * frees the slot only for its holder, so a departing duplicate leaves it alone.
 */
#include "game/shared/bg_sound_controller.hpp"

#include "engine/world.hpp"

namespace game {

void BgSoundController::awake() {
    if (instance && instance != this) {
        world().destroy(object());
        return;
    }
    instance = this;
    world().keep_across_loads(object());
}

void BgSoundController::on_destroy() {
    if (instance == this) instance = nullptr;
}

} // namespace game
