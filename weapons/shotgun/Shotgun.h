// The player's two-shell shotgun, on the game controller: a shot casts a ray from the muzzle
// that knocks down the enemy it meets (and kills the Child) or knocks a plank loose; shells from
// the floor reload it one at a time. The shoot button fires it, and on a desktop the right mouse
// button.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/physics/PhysicsWorld.h"

namespace lk {

class Animator;
class DaysManager;
class EnemyModel;
class Inventory;
class KillDorvah;
class MovementController;

class Shotgun : public Behaviour<Shotgun> {
 public:
  static constexpr float kCooldown = 1.f;      // seconds between shots
  static constexpr float kEmptyDelay = 0.3f;   // seconds from the last shot to "Empty"

  void Awake() override;
  void Update() override;
  void inspect(Inspector& in) override;

  // Fires once (the shoot button).
  void Shoot();
  // One more shell, while at most one is loaded (the shells on the floor).
  void Reload();
  void GoEmpty();
  void ResetShot();
  // Stuns and kills the Child.
  void BabyStun();

  bool readyToShoot = true;
  float range = 40.f;        // metres
  int magazineSize = 2;      // shells at the start
  int bulletsLeft = 0;       // shells loaded
  int bulletsShot = 1;       // shots still to fire in a burst
  ObjectRef attackPoint;     // the muzzle: origin and direction of the shot
  RaycastHit rayHit;
  unsigned whatIsEnemy = ~0u;  // layers the shot meets
  ObjectRef muzzleFlash, Noise, PushCol;  // templates
  ObjectRef Gun;             // the held model: animator ("Shoot", "Load", "Empty") and audio source
  ObjectRef ShootButton;
  Ref<EnemyModel> Baby;
  ObjectRef Slot1, Slot2;    // the shell display
  Ref<Animator> Anim;        // the arms ("Shoot")
  Ref<KillDorvah> KillDorvahScript;
  Ref<DaysManager> Days;
  Ref<Inventory> InventoryScript;
  Ref<MovementController> PlayerScript;
  AudioClipPtr ShootSound, ReloadSound, EmptySound;

 private:
  void playGun(const char* state);
  void hit(const RaycastHit& hit, const Transform& muzzle);
};

}  // namespace lk
