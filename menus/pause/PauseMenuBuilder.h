// The game's pause menu: its settings page and the confirmation before returning to the menu,
// the pause button on touch screens, and SettingsManager on the game controller. Also hands
// the game setup its sensitivity slider and music toggle.
#pragma once

namespace lk {

class World;

// After the player and the game controller are built.
void buildPauseMenu(World& world);

}  // namespace lk
