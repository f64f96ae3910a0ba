// The facility made usable in the game scene: working doors and items, the interaction and
// the inventory on the game controller, wired to the player and the day cycle.
//
//   buildFacility(...); buildPlayer(...);
//   buildFacilityUse(world);      // before buildGameController: it finds the interaction there
//   buildGameController(world);
//   linkFacilityUse(world);       // the day cycle's 22 doors, the doors' enemies, the player
#pragma once

namespace lk {

class World;

void buildFacilityUse(World& world);
void linkFacilityUse(World& world);

}  // namespace lk
