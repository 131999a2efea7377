// Makes the effects components known to layouts; game/register.cpp calls it.
#pragma once

namespace game {

void register_effect_types();

} // namespace game
