// Registers the plain drag-and-drop piece; each scene folder registers its own named pieces.
#include "game/interaction/register_interaction.hpp"
#include "game/interaction/drag.hpp"

#include "engine/types.hpp"

namespace game {

void register_interaction_types() {
    engine::types().add<Drag>();
}

} // namespace game
