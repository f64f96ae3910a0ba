// The Child: a small member of the hunters that guards its own area (the nursery and the
// playroom behind it). It sees the player only inside that area, circles its three points,
// hears nothing and never tracks; instead of catching it bites: the player falls for 3.5 s and
// drops what he holds, and only a bite at 20 health or less is a capture. Knocked down once, it
// lies where it fell for the rest of the game.
#pragma once

#include "enemies/brain/EnemyBrain.h"

namespace lk {

class ChildVision;
class Fading;
class HealthbarManager;
class InventoryModel;
class KillDorvah;
class LookAtTarget;

class Child : public Behaviour<Child, EnemyBrainOf<ChildModel>> {
 public:
  static constexpr float kBiteRest = 6.f;     // seconds from a bite until the next may start
  static constexpr float kFallSeconds = 3.5f;  // the bitten player lies this long
  static constexpr float kFatalHealth = 20.f;  // a bite at this health or less is a capture
  static constexpr float kCalmTimer = 5.f;     // the chase timer's ceiling while calm
  static constexpr int kPoints = 3;            // Path1..Path3

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;  // the player in reach; the planks
  void OnTriggerExit(Collider& other) override;
  void inspect(Inspector& in) override;

  // CanAttack again (6 s after a bite).
  void Attack();
  // Its voice stops.
  void RandomVoice() override;

  bool CanBite = false;    // the player's collider is inside the Child's volume
  bool CanAttack = false;  // a bite may start
  bool Attacking = false;  // a bite is being dealt
  Ref<KillDorvah> Kill;    // BabyDead, KillBabyNow
  Ref<Fading> FadeScript;
  Ref<InventoryModel> InventoryManager;
  Ref<HealthbarManager> Health;
  Ref<LookAtTarget> LookAt;  // on its own object: turns it toward the player up close
  ObjectRef Hitbox;          // what the weapons hit; disabled by the knock-down
  ObjectRef Animation;       // the player's body animator ("FallDamage")
  ObjectRef Voice1;          // active while it chases a player it sees

 protected:
  void onReset() override;
  void onReseting() override;
  bool choosesOwnPatrol() const override { return true; }
  void choosePatrol() override;

 private:
  ChildVision* vision() const;
  bool dead() const;
  void triggers(const char* on);
  void guardArea();
  void standWhenArrived();
  void startChaseWhenTouching();
  void turnToPlayer();
  void measure();
  void decide();
  void chase();
  void patrol();
  void runTimer();
  void lieDown();
  Sequence ChildAttack();
};

}  // namespace lk
