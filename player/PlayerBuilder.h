// Scene building for the player: the "Player" object with its controller, look, camera, body
// animator, footsteps and on-screen controls.
#pragma once

#include "platform/core/Math.h"
#include "player/PlayerShape.h"

namespace lk {

class World;
class Object;

struct PlayerSpawn {
  Vec3 feet{0.f};          // a point on the floor where the player stands
  float yawDegrees = 0.f;  // the way the player faces (0 looks along +Z)
};

// Creates "Player" (tag "Player") at the spawn. The game controller (buildGameController) wires
// the day cycle and the overlays to it afterwards. Also makes `walkto` drive this controller.
Object& buildPlayer(World& world, const PlayerSpawn& spawn);

}  // namespace lk
