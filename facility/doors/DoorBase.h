// What single and double doors share: the toggle and shut sequences with their collider
// windows, the enemies' opening of a shut door, and the door activator's one-second touch.
// A door is shut while `Open` is true (the next toggle opens it).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "facility/doors/Door.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"

namespace lk {

class Animator;
class AudioSource;
class DaysManager;
class KnockDownModel;
class NavMeshObstacle;

class DoorBase : public Door {
 public:
  void Update() override;
  void OnTriggerEnter(Collider& other) override;

  // The toggle sequence, as the ray, the locked doors and the control room start it.
  void CheckDoor() { Cooldown(); }
  void Cooldown() override;
  // The shut sequence (after a capture).
  void CloseDoor() override;
  void PlayCloseSound();
  void Revoke();

  bool Open = true;      // shut; false while the door stands open (scene value)
  bool EnemyIn = false;  // a door activator touched the door within the last second
  float DistanceToDorvah = 0.f, DistanceToGrandpa = 0.f, DistanceToPellira = 0.f, DistanceToNos = 0.f;
  Ref<DaysManager> Days;
  Ref<KnockDownModel> Kill;
  ObjectRef Dorvah, Grandpa, Pellira;
  std::string OpenSound = "DoorOpen", CloseSound = "DoorClose";

 protected:
  struct Timings {
    float enemyReach;       // metres
    float closeSoundDelay;  // seconds after the close starts
    float toggleSeconds;    // collider off during a toggle
    float shutSeconds;      // collider off during a shut
    bool renames;           // a toggle makes the door a plain "DoorParent"
  };
  virtual Timings timings() const = 0;
  // The objects carrying the colliders and obstacles: the door itself, or both leaves (a
  // missing leaf is null). Read several times a frame: no allocation.
  virtual std::array<Object*, 2> leaves() const = 0;
  // Nosferatu, under the field name each kind of door gives it.
  virtual const ObjectRef& nosferatu() const = 0;
  // Enemies open only doors of these names (double doors: any).
  virtual bool enemiesMayOpen() const { return true; }

  void inspectDoor(Inspector& in, const char* nosName, ObjectRef& nos);
  bool collidersEnabled() const;
  void setColliders(bool on);
  void setObstacles(bool on);
  Animator* animator() const;
  AudioSource* audio() const;

 private:
  Sequence Toggle();
  Sequence Shut();
  bool enemyDown(int enemy) const;

  std::array<CachedGet<NavMeshObstacle>, 2> obstacles_;  // switched every frame
};

}  // namespace lk
