// Scene building for the game controller: the "GameController" object with the game setup and
// the day cycle, the overlays (black screen, day text, blood, game over) and their wiring to
// the player, the lockers, the item groups and locks the difficulty switches, and whatever
// enemies, doors and puzzle parts the scene holds.
#pragma once

namespace lk {

class World;

// Call after buildPlayer() and after the facility (lockers, markers) is built. Uses the
// "GameController" object when the scene already has one.
void buildGameController(World& world);

}  // namespace lk
