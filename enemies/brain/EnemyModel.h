// What every hunting enemy shares with the rest of the game: its state flags, its speeds, its
// chase timer, its agent and animator, and the reset a new day asks for. Each enemy derives
// its real component from this (or from one of the member bases below) and fills in ResetAI().
#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/nav/NavMeshAgent.h"

namespace lk {

class EnemySight;

class EnemyModel : public Component {
 public:
  // Back to the farthest spawn point, on patrol again shortly after (a new day, a return from
  // a knock-down).
  virtual void ResetAI() = 0;
  // The escape's pose at the exit, called by the puzzle manager as an ending starts; an enemy
  // that takes no part in the endings has none.
  virtual void EndingState() {}
  // A lost chase: go and look where the player was last (scene wiring calls it); an enemy that
  // does not track ignores it.
  virtual void CanTrack() {}
  // A weapon's hit: the stun that comes before a knock-down (agent off, eyes closed). Each
  // member answers it its own way; the weapons reach every enemy through this.
  virtual void StunEnemy() {}
  // The enemy's eyes, when it has them.
  virtual EnemySight* sight() const { return nullptr; }

  bool walking = false;
  bool chasing = false;
  bool goitem = false;  // running to the noise marker
  bool PreparingForWalking = false;
  bool DetectPlayerLocation = false;
  bool Stunning = false;
  bool IdleChasing = false;  // chasing but standing at the end of its path
  bool ResetingAI = false;
  bool InJumpscare = false;
  float walkSpeed = 1.5f;   // metres per second, patrolling
  float chaseSpeed = 3.f;   // metres per second, chasing or running to a noise
  float chasetime = 10.f;   // seconds, at most 10

  Ref<NavMeshAgent> ai;
  Ref<Animator> aiAnim;

  // How the roam has gone since the scene started, kept by the brain for the console and tests.
  int patrolPointsReached = 0;    // distinct patrol points arrived at, 0..7
  float longestStandStill = 0.f;  // seconds: the longest time meant to move without moving half a metre
  int watchdogFirings = 0;        // times the enemy was found stuck and put back on the navmesh

 protected:
  // The shared fields, for the deriving component's inspect().
  void inspectModel(Inspector& in) {
    in.field("walking", walking);
    in.field("chasing", chasing);
    in.field("goitem", goitem);
    in.field("PreparingForWalking", PreparingForWalking);
    in.field("DetectPlayerLocation", DetectPlayerLocation);
    in.field("Stunning", Stunning);
    in.field("IdleChasing", IdleChasing);
    in.field("ResetingAI", ResetingAI);
    in.field("InJumpscare", InJumpscare);
    in.field("walkSpeed", walkSpeed);
    in.field("chaseSpeed", chaseSpeed);
    in.field("chasetime", chasetime);
    in.field("ai", ai);
    in.field("aiAnim", aiAnim);
    in.field("patrolPointsReached", patrolPointsReached);
    in.field("longestStandStill", longestStandStill);
    in.field("watchdogFirings", watchdogFirings);
    in.op("ResetAI", [this] { ResetAI(); });
  }
};

// Grandpa: the family plus his shotgun.
class GrandpaModel : public EnemyModel {
 public:
  bool Shooting = false;
  bool CanShoot = false;
  bool GrandpaHasShotgun = false;
  float ShootTime = 5.f;  // charging rate factor: a full charge takes 100 / (7 x ShootTime) s
  float Power = 0.f;      // the shot's charge, 0..100
  ObjectRef GrandpaShotgun;
  ObjectRef PlayerHitbox;  // active exactly while he shoots and sees the player

 protected:
  void inspectGrandpa(Inspector& in) {
    inspectModel(in);
    inspectGrandpaFields(in);
  }
  // His own fields, for an inspect that lists the shared ones its own way.
  void inspectGrandpaFields(Inspector& in) {
    in.field("Shooting", Shooting);
    in.field("CanShoot", CanShoot);
    in.field("GrandpaHasShotgun", GrandpaHasShotgun);
    in.field("ShootTime", ShootTime);
    in.field("Power", Power);
    in.field("GrandpaShotgun", GrandpaShotgun);
    in.field("PlayerHitbox", PlayerHitbox);
  }
};

// Nosferatu: dormant until `Alive`.
class NosferatuModel : public EnemyModel {
 public:
  // Alive = true, then ResetAI().
  virtual void EnableNos() = 0;
  bool Alive = false;

 protected:
  void inspectNosferatu(Inspector& in) {
    inspectModel(in);
    in.field("Alive", Alive);
    in.op("EnableNos", [this] { EnableNos(); });
  }
};

// Pellira: drains health while she strikes.
class PelliraModel : public EnemyModel {
 public:
  bool Attacking = false;
  float HealthDecreaseRate = 150.f;  // health per frame of a strike

 protected:
  void inspectPellira(Inspector& in) {
    inspectModel(in);
    in.field("Attacking", Attacking);
    in.field("HealthDecreaseRate", HealthDecreaseRate);
  }
};

// The Child.
class ChildModel : public EnemyModel {
 public:
  bool Biten = false;       // has bitten the player
  bool InSafeArea = false;  // the player is in the area it may not enter

 protected:
  void inspectChild(Inspector& in) {
    inspectModel(in);
    in.field("Biten", Biten);
    in.field("InSafeArea", InSafeArea);
  }
};

}  // namespace lk
