// The game's components, made known to layouts by name.
#pragma once

namespace game {

// Registers every component class of the game (each area and each scene folder registers its
// own) and hands the grown-ups' choice of placing by tapping to the pieces; call once before
// loading a layout.
void register_types();

} // namespace game
