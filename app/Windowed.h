// The desktop window around the world.
#pragma once

#include "app/Options.h"

namespace lk {
class World;
// Runs the game in a window until it is closed; 3 when there is no display.
int runWindowedGame(World& world, const Options& options);
}  // namespace lk
