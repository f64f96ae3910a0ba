/*
 * A single charge paces the gun: Shoot fires only while bullets is 1 and starts Reload, which
 * empties the count, waits out the cooldown and fills it again. Update leads the right mouse
 * button into the same Shoot after its checks on the player and the inventory, so both inputs obey
 * one charge.
 */
#include "weapons/cosmic/CosmicGunManager.h"

#include "facility/interaction/Inventory.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "player/MovementController.h"

namespace lk {

void CosmicGunManager::Update() {
  if (!PlayerScript || !PlayerScript->PC || !PlayerScript->CanSlide) return;
  if (!InventoryScript || !InventoryScript->HasCosmicGun) return;
  if (Input* input = world().findService<Input>(); input && input->getMouseButtonDown(MouseButton::Right)) Shoot();
}

// Neither a capture nor the inventory is asked: the fire button only shows while the gun is held.
void CosmicGunManager::Shoot() {
  // A press while recharging, or with no template or muzzle, is dropped and not queued, and it
  // costs no charge.
  if (bullets != 1 || !BulletPrefab || !SpawnPoint) return;
  const Transform& at = SpawnPoint->transform();
  Object& bullet = world().instantiate(*BulletPrefab, at.position(), at.rotation());
  if (Rigidbody* rb = bullet.get<Rigidbody>()) rb->setVelocity(at.forward() * Speed);
  if (PlayerAnimations) PlayerAnimations->play("Shoot", 0, 0.f);
  if (GunSounds && ShootSound) GunSounds->playOneShot(ShootSound);
  startSequence("Reload", Reload());
}

Sequence CosmicGunManager::Reload() {
  if (CoilAnim) CoilAnim->play("Reloading", 0, 0.f);
  bullets = 0;
  // With the default 4 s, a shot at 10 s leaves the gun empty until 14 s, when the sound marks the
  // new charge.
  co_await wait(Cooldown);
  if (GunSounds && ReloadSound) GunSounds->playOneShot(ReloadSound);
  bullets = 1;
}

void CosmicGunManager::inspect(Inspector& in) {
  in.field("PlayerScript", PlayerScript);
  in.field("InventoryScript", InventoryScript);
  in.field("SpawnPoint", SpawnPoint);
  in.field("PlayerAnimations", PlayerAnimations);
  in.field("CoilAnim", CoilAnim);
  in.field("BulletPrefab", BulletPrefab);
  in.field("GunSounds", GunSounds);
  in.field("Speed", Speed);
  in.field("Cooldown", Cooldown);
  in.field("bullets", bullets);
  in.op("Shoot", [this] { Shoot(); });
}

}  // namespace lk
