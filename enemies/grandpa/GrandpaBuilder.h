// Scene building for Grandpa: "GrandpaParent" (below "Enemies") with his figure and shotgun,
// eyes, navigation agent, animator with the shooting and dance clips, capture camera rig,
// voices, chase sounds, laugh, the padlock key he may carry and his knocked-down body, standing
// at his "SpawnLocation", wired to the player, the game controller and the knock-down.
#pragma once

namespace lk {

class Object;
class World;

// Reads his points from the object "GrandpaPoints" (Path1..Path7, Spawn1.., SpawnLocation) and
// "GrandpaDoorPos", "GrandpaTrainPos", "ItemLastSeen" where the scene has them. Call after
// buildPlayer(), buildGameController() and buildKnockDown().
Object& buildGrandpa(World& world);

}  // namespace lk
