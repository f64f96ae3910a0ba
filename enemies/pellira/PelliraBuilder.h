// Scene building for Pellira: "YsmeraMomParent" (below "Enemies") with her figure, her eyes
// (closed until the second stage), navigation agent, animator with the strike, capture camera rig
// with its own sound, her voice and her knocked-down body, standing at her "SpawnLocation",
// wired to the player, the health bar, the blood screens, the game controller, the knock-down
// and the lockers.
#pragma once

namespace lk {

class Object;
class World;

// Reads her points from the object "YsmeraMomPoints" (Path1..Path7, Spawn1.., SpawnLocation) and
// "YsmeraMomDoorPos", "YsmeraMomTrainPos", "ItemLastSeen" where the scene has them. Call after
// buildPlayer(), buildGameController() and buildKnockDown().
Object& buildPellira(World& world);

}  // namespace lk
