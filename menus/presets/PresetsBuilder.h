// Puts the presets component on the game controller, wired to the facility's five
// arrangements and the two padlock keys.
#pragma once

namespace lk {

class World;

// After the facility, the game controller and the inventory are built.
void buildPresets(World& world);
// After the enemies: the key Grandpa carries is part of his figure. Without it the key stays
// at its place in the facility.
void linkPresets(World& world);

}  // namespace lk
