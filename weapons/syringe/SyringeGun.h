// The player's tranquilliser gun, on the game controller: one syringe at a time. A hit stuns the
// enemy at once and knocks it down a moment later (1.22 s for the Dorvah enemy and Grandpa,
// 1.1 s for Pellira and Nosferatu), whatever it does meanwhile; the Child dies at once. Whatever
// the syringe meets, it breaks there. Syringes from the floor reload the empty gun. The shoot
// button fires it, and on a desktop the right mouse button.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"
#include "platform/physics/PhysicsWorld.h"

namespace lk {

class DaysManager;
class EnemyModel;
class Inventory;
class KillDorvah;
class MovementController;

class SyringeGun : public Behaviour<SyringeGun> {
 public:
  static constexpr float kLongStun = 1.22f;   // seconds from the stun to the knock-down: Dorvah, Grandpa
  static constexpr float kShortStun = 1.1f;   // ... Pellira, Nosferatu

  void Awake() override;
  void Start() override;
  void Update() override;
  void inspect(Inspector& in) override;

  // Fires (the shoot button).
  void Shoot();
  // One syringe, only into an empty gun (the syringes on the floor).
  void Reload();
  void ResetShot();
  // Stuns and kills the Child.
  void BabyStun();

  float timeBetweenShooting = 1.f;  // seconds until the gun is ready again
  float spread = 0.01f;             // the aim's random deviation, each way
  float range = 30.f;               // metres
  float timeBetweenShots = 0.2f;    // seconds between the shots of a burst
  int magazineSize = 1;             // syringes at the start
  int bulletsPerTap = 1;            // shots per press on a desktop
  int bulletsLeft = 0;              // syringes loaded
  int bulletsShot = 0;              // shots left in the burst
  ObjectRef attackPoint;            // the muzzle: origin and direction of the shot
  RaycastHit rayHit;                // the last hit
  unsigned whatIsEnemy = ~0u;       // layers the syringe meets
  ObjectRef BrokenSyringe;          // template: what is left where it hit
  ObjectRef Gun;                    // the held model: animator ("SyringeGunShoot") and audio source
  ObjectRef ShootButton;            // the on-screen FIRE button of the syringe gun
  Ref<KillDorvah> KillDorvahScript;
  Ref<DaysManager> Days;
  Ref<Inventory> InventoryCheck;    // HasSryingegun
  Ref<MovementController> PlayerScript;
  // The enemies; found by name when the scene starts where the scene left them unset.
  Ref<EnemyModel> Dorvah, Baby, Grandpa, Pellira, Nos;
  AudioClipPtr ShootSound, ReloadSound;

 private:
  void hit(const RaycastHit& h, const Transform& muzzle);
  // The stun, then the knock-down `seconds` later through `request`.
  Sequence Stun(Ref<EnemyModel> enemy, float seconds, bool KillDorvah::*request);

  bool shooting = false;     // pressed this frame
  bool readyToShoot = true;  // a shot may be fired
};

}  // namespace lk
