// Registers the frame components with the engine's type registry.
#include "game/frame/ads_manager.hpp"
#include "game/frame/bg_sound_controller.hpp"
#include "game/frame/grownups.hpp"
#include "game/frame/sound_controller.hpp"
#include "game/register.hpp"

#include "engine/reflect.hpp"

namespace game {

void register_frame_types() {
    engine::types().add<ZevAdsManager>();
    engine::types().add<SoundController>();
    engine::types().add<BgSoundController>();
    engine::types().add<GrownUpsGate>();
    engine::types().add<GrownUpsPanel>();
}

} // namespace game
