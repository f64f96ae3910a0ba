// Grandpa's shotgun, fired by the events of his shooting clip: the window opens, the shot, the
// window closes. A shot knocks down the Dorvah enemy or Pellira in its way, and otherwise takes
// a player within 25 m whom he sees (a wall in between still counts while he sees him).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/physics/PhysicsWorld.h"

namespace lk {

class Camera;
class DaysManager;
class EnemySight;
class FollowTransform;
class GrandpaAI;
class KillDorvah;

class GrandpaShootAnim : public Behaviour<GrandpaShootAnim> {
 public:
  static constexpr float kPlayerReach = 25.f;  // metres: farther, the shot spares the player

  void inspect(Inspector& in) override;

  void EnableShoot();
  void Shoot();
  void DisbleShoot();

  ObjectRef MuzzleFlash;  // template
  ObjectRef Shootpoint;   // where the flash shows
  ObjectRef attackPoint;  // origin and direction of the shot
  float range = 60.f;     // metres
  Ref<GrandpaAI> Grandpa;
  Ref<KillDorvah> KillDorvahScript;
  Ref<DaysManager> Days;
  ObjectRef JumpscareCamHolder, JumpscareCam;
  Ref<Camera> MainCam;
  Ref<FollowTransform> CameraFollow;
  Ref<EnemySight> GrandpaVision;
  ObjectRef player;
  RaycastHit rayHit;
};

}  // namespace lk
