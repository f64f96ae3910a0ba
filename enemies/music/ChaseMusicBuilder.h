// Scene building for the chase music: the "ChaseMusic" object on the game controller with the
// chase track and the second layer, the sound that lives while anyone chases, and its wiring to
// the hunters, the day cycle, the game setup's music switch, the puzzles and the player.
#pragma once

namespace lk {

class World;

// Call after the game controller, the enemies and the puzzles.
void buildChaseMusic(World& world);

}  // namespace lk
