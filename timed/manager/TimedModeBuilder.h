// Scene building for the Timed mode: the manager on "GameController", the countdown and the
// generator's waypoint on the HUD, the losing screen, the generator's repair button with its
// hum, light and screens, and the typed links from the puzzle manager and the interaction ray.
#pragma once

namespace lk {

class World;

// Call after the player, the game controller, the puzzles, the elevator and the enemies.
void buildTimedMode(World& world);

}  // namespace lk
