// Scene building for Nosferatu: "NosParent" (below "Enemies") with his figure, eyes, navigation
// agent, animator, capture camera rig, two voices and the sound of his sight, the tracker that
// keeps the player's last known position and his knocked-down body, standing at his
// "SpawnLocation", wired to the player, the game controller, the knock-down and the lockers.
#pragma once

namespace lk {

class Object;
class World;

// Reads his points from the object "NosPoints" (Path1..Path7, Spawn1.., SpawnLocation) and
// "ItemLastSeen". Call after buildPlayer(), buildGameController() and buildKnockDown(), and
// before the hunters that read his `Alive` (Grandpa).
Object& buildNosferatu(World& world);

}  // namespace lk
