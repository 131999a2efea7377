// The game's components, made known to layouts by name.
#pragma once

namespace game {

// Registers every component class of the game; call once before loading a layout.
void register_types();

// Each area of the game registers its own classes; each scene folder its own (SceneTypes).
void register_shared_types();
void register_effect_types();
void register_interaction_types();

} // namespace game
