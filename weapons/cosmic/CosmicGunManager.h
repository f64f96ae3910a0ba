// The cosmic gun, on the game controller: a shot sends a glowing projectile from the muzzle,
// and the gun needs its cooldown before the next. The fire button shoots it, and on a desktop
// the right mouse button while the gun is in hand.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"

namespace lk {

class Animator;
class AudioSource;
class Inventory;
class MovementController;

class CosmicGunManager : public Behaviour<CosmicGunManager> {
 public:
  void Update() override;
  void inspect(Inspector& in) override;

  // Fires, when charged (the fire button).
  void Shoot();

  Ref<MovementController> PlayerScript;
  Ref<Inventory> InventoryScript;  // HasCosmicGun
  ObjectRef SpawnPoint;            // where the projectile starts, and the way it flies
  Ref<Animator> PlayerAnimations;  // the arms ("Shoot")
  Ref<Animator> CoilAnim;          // the gun's coils ("Reloading")
  ObjectRef BulletPrefab;          // the projectile template
  Ref<AudioSource> GunSounds;
  AudioClipPtr ReloadSound, ShootSound;
  float Speed = 18.f;    // metres per second
  float Cooldown = 4.f;  // seconds to recharge after a shot
  int bullets = 1;       // 1 charged, 0 recharging

 private:
  Sequence Reload();
};

}  // namespace lk
