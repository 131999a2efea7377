// Makes the components shared by every scene known to layouts; game/register.cpp calls it.
#pragma once

namespace game {

void register_shared_types();

} // namespace game
