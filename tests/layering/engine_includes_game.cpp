// Built only by the layering test, with the engine's include root: it must not build, for the
// engine cannot see the game.
#include "engine/world.hpp"
#include "game/register.hpp"
