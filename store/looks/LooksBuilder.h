// Where the store's items show: the torch, the player's steps and a film over the game's
// picture in the game scene; the menu's shade in the menu scene. Each look reads the switches
// itself when its scene starts.
#pragma once

namespace lk {

class World;

// After the player is built.
void buildGameLooks(World& world);
// After the main menu is built.
void buildMenuLooks(World& world);

}  // namespace lk
