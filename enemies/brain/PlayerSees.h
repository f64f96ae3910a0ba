// Does the player see this enemy? One component per enemy on the player's camera, the eyes'
// test turned round: from the player's view toward a point of the enemy, range 1000 (31.6 m).
//
//   member             read by
//   PlayerSeeDorvah    DorvahAI (turns to face the player)
//   PlayerSeeGrandpa   GrandpaAI
//   PlayerSeeNos       nobody yet
//   PlayerSeePellira   nobody yet
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/physics/PhysicsWorld.h"

namespace lk {

class Camera;
class DaysManager;

class PlayerSees : public Component {
 public:
  void Start() override;
  void Update() override;
  void See();

  bool Visible = false;
  float seeRange = 1000.f;  // square metres
  Ref<Camera> cam;          // the player's view, on this object
  Ref<DaysManager> Days;
  ObjectRef myTransform;    // the player's eye point; this object when not set
  ObjectRef target;         // a point of the enemy
  unsigned LayerMask = kAllLayers;

 protected:
  void inspectSees(Inspector& in);
};

class PlayerSeeDorvah : public Behaviour<PlayerSeeDorvah, PlayerSees> {
 public:
  void inspect(Inspector& in) override { inspectSees(in); }
};
class PlayerSeeGrandpa : public Behaviour<PlayerSeeGrandpa, PlayerSees> {
 public:
  void inspect(Inspector& in) override { inspectSees(in); }
};
class PlayerSeeNos : public Behaviour<PlayerSeeNos, PlayerSees> {
 public:
  void inspect(Inspector& in) override { inspectSees(in); }
};
class PlayerSeePellira : public Behaviour<PlayerSeePellira, PlayerSees> {
 public:
  void inspect(Inspector& in) override { inspectSees(in); }
};

}  // namespace lk
