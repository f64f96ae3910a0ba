// Scene building for the elevator: the component on the player, the panel with its four
// buttons and the floor label, the three cabins' doors (animations and nav obstacles), the
// indicators and the item collectors, wired to the facility the builder made. Creates and
// wires; holds no behaviour.
#pragma once

namespace lk {

class Elevator;
class World;

// Call after buildPuzzles(): hands the elevator to the puzzle manager's call buttons and the
// panel to the day cycle. Returns null (and logs why) when the scene has no player.
Elevator* buildElevator(World& world);

}  // namespace lk
