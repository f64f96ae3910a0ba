// Scene building for the endings: the train's car, its comings and goings and the shot of it
// leaving, the door escape's shot, the secret ending's place and cameras, the ambulance's
// driver's seat and its ending's road, and the words at the end, wired into the puzzle
// manager whose cutscenes play them. Creates and wires; holds no behaviour.
#pragma once

namespace lk {

class PuzzlesManager;
class World;

// The ambulance's driver's seat, a hiding place like the lockers: the driver's door
// ("LockerDoorOpen", on the cab's left flank) gets the player in and out, and the view from the
// seat is "AmbulanceCam", moved into the ambulance so that it drives off with it. Call before
// buildGameController(), which wires every hiding place to the player and the enemies.
void buildAmbulanceSeat(World& world);

// Call right after buildPuzzles(): the endings' sets, shots and screens, wired into `pm`.
void buildEndings(World& world, PuzzlesManager& pm);

}  // namespace lk
