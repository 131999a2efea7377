// Makes the plain drag-and-drop piece (each scene folder registers its own named pieces) known to layouts;
// game/register.cpp calls it.
#pragma once

namespace game {

void register_interaction_types();

} // namespace game
