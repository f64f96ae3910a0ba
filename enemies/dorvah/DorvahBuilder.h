// Scene building for the Dorvah enemy: "DorvahParent" (below "Enemies") with her figure, eyes,
// navigation agent, animator, capture camera rig, voices, footsteps and "DoorActivator",
// standing at her "SpawnLocation", wired to the player and the game controller.
#pragma once

namespace lk {

class Object;
class World;

// Reads her points from the object "DorvahPoints" (Path1..Path7, Spawn1.., SpawnLocation,
// DorvahTrapPos) and "DorvahDoorPos", "DorvahTrainPos", "ItemLastSeen" and a "BearTrap"
// template where the scene has them (an inactive plain trap template is made otherwise). Call
// after buildPlayer() and buildGameController(): it wires itself into the day cycle, the game
// setup and the lockers that are there.
Object& buildDorvah(World& world);

}  // namespace lk
