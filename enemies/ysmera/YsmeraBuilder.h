// Scene building for the Ysmera ghost: "YsmeraParent" under "Enemies" with her figure, her
// sight, her agent and sounds, the static over the player's view, the shake of his view and her
// capture view on his head, wired into the player, the day cycle, the game setup, the health bar
// and the lockers.
#pragma once

namespace lk {

class Object;
class World;

// Call after the player and the game controller are built.
Object& buildYsmera(World& world);

}  // namespace lk
