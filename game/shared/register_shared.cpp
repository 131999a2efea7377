// Registers the components shared by every scene with the engine's type registry.
#include "game/shared/register_shared.hpp"
#include "game/shared/ads_manager.hpp"
#include "game/shared/bg_sound_controller.hpp"
#include "game/shared/focus.hpp"
#include "game/shared/grownups.hpp"
#include "game/shared/sound_controller.hpp"

#include "engine/types.hpp"

namespace game {

void register_shared_types() {
    engine::types().add<ZevAdsManager>();
    engine::types().add<SoundController>();
    engine::types().add<BgSoundController>();
    engine::types().add<GrownUpsGate>();
    engine::types().add<GrownUpsPanel>();
    engine::types().add<Focus>();
}

} // namespace game
