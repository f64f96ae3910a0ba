// The enemies' eyes: each frame, does this enemy see the player? One sight test for the whole
// family; each member only says which knock-down blinds it.
//
//   member            enemy        blinded by
//   DorvahEyes        Dorvah       DorvahDead
//   GrandpaEyes       Grandpa      GrandpaDead
//   NosEyes           Nosferatu    NosDead
//   YsmeraMomVision   Pellira      YsmeraMomDead
//   ChildVision       the Child    GoBlind (never a knock-down)
//   YsmeraRaycast     the ghost    nothing; reports `detected`
//
// The members are a line each, so they share this file pair rather than one pair each.
#pragma once

#include "enemies/brain/EnemySight.h"
#include "platform/core/Handle.h"
#include "platform/physics/PhysicsWorld.h"

namespace lk {

class Camera;
class DaysManager;
class KnockDownModel;
class MovementController;

class EnemyEyes : public EnemySight {
 public:
  void Start() override;
  void Update() override;

  // Runs the sight test now (the per-frame step).
  void See();

  float seeRange = 2000.f;  // square metres: 2000 standing, 3000 crouching, set each frame
  Ref<Camera> cam;          // on this object, taken at start (added disabled: it never draws)
  Ref<DaysManager> Days;
  Ref<KnockDownModel> KillEnemies;
  ObjectRef myTransform;    // the eye point; this object when not set
  ObjectRef target;         // the point of the player that must be seen
  ObjectRef Player;         // its MovementController gives Standing
  unsigned LayerMask = kAllLayers;

 protected:
  virtual bool knockedDown() const { return false; }
  // Closed for reasons of its own besides `Hiding` (the Child's GoBlind).
  virtual bool blind() const { return false; }
  void inspectEyes(Inspector& in);

 private:
  bool captureInProgress() const;
  Ref<MovementController> movement_;
};

class DorvahEyes : public Behaviour<DorvahEyes, EnemyEyes> {
 public:
  void inspect(Inspector& in) override { inspectEyes(in); }

 protected:
  bool knockedDown() const override;
};

class GrandpaEyes : public Behaviour<GrandpaEyes, EnemyEyes> {
 public:
  void inspect(Inspector& in) override { inspectEyes(in); }

 protected:
  bool knockedDown() const override;
};

class NosEyes : public Behaviour<NosEyes, EnemyEyes> {
 public:
  void inspect(Inspector& in) override { inspectEyes(in); }

 protected:
  bool knockedDown() const override;
};

class YsmeraMomVision : public Behaviour<YsmeraMomVision, EnemyEyes> {
 public:
  void inspect(Inspector& in) override { inspectEyes(in); }

 protected:
  bool knockedDown() const override;
};

class ChildVision : public Behaviour<ChildVision, EnemyEyes> {
 public:
  void inspect(Inspector& in) override;
  bool GoBlind = false;  // set by the Child during its attack

 protected:
  bool blind() const override { return GoBlind; }
};

// The ghost's eyes: the same test, its answer under the name the ghost reads.
class YsmeraRaycast : public Behaviour<YsmeraRaycast, EnemyEyes> {
 public:
  void Update() override;
  void inspect(Inspector& in) override;
  bool detected = false;
};

}  // namespace lk
