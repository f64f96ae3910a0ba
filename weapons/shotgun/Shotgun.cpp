/*
 * Fires the shotgun and keeps its shell count, cooldown and shell display. A click or an outside
 * call reaches Shoot, which checks that a shot is allowed, spends a shell, starts the clips and
 * sounds, and casts one ray. What the ray meets goes to hit, which knocks nobody down itself but
 * raises a request flag on KillDorvah. Timed calls then finish the shot: one clears the cooldown,
 * and after the last shell another drops the gun into its empty pose.
 */
#include "weapons/shotgun/Shotgun.h"

#include <string>
#include <vector>

#include "enemies/brain/EnemyModel.h"
#include "facility/interaction/InteractionKit.h"
#include "facility/interaction/Inventory.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Inspector.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Controls.h"
#include "player/MovementController.h"
#include "setup/DaysManager.h"
#include "weapons/knockdown/KillDorvah.h"

namespace lk {

void Shotgun::Awake() {
  readyToShoot = true;
  // The magazine size has to be set before this runs; a shell count set earlier is overwritten.
  bulletsLeft = magazineSize;
}

void Shotgun::Update() {
  if (PlayerScript && PlayerScript->PC && PlayerScript->CanSlide)
    if (Input* input = world().findService<Input>(); input && input->getMouseButtonDown(MouseButton::Right)) Shoot();
  // The display follows the count each frame, so neither Shoot nor Reload touches it. A count
  // other than 0, 1 or 2 leaves the slots as they were.
  if (bulletsLeft == 0) {
    if (Slot1) Slot1->setActive(false);
    if (Slot2) Slot2->setActive(false);
  } else if (bulletsLeft == 1) {
    if (Slot1) Slot1->setActive(true);
    if (Slot2) Slot2->setActive(false);
  } else if (bulletsLeft == 2) {
    if (Slot1) Slot1->setActive(true);
    if (Slot2) Slot2->setActive(true);
  }
  if (ShootButton)
    if (Button* b = ShootButton->get<Button>()) b->interactable = readyToShoot;
}

void Shotgun::playGun(const char* state) {
  if (Animator* a = Gun ? Gun->get<Animator>() : nullptr) a->play(state, 0, 0.f);
}

void Shotgun::Shoot() {
  if (Days && Days->InProgress) return;
  const bool held = InventoryScript && InventoryScript->HasShotgun;
  // The dry click needs the gun in hand and the cooldown over, and it starts no cooldown of its
  // own. It comes before the check below, which would return first on an empty gun.
  if (held && readyToShoot && bulletsLeft <= 0 && EmptySound && Gun)
    if (AudioSource* a = Gun->get<AudioSource>()) a->playOneShot(EmptySound);
  if (bulletsLeft <= 0 || !readyToShoot || !held) return;
  --bulletsLeft;
  --bulletsShot;
  playGun("Shoot");
  if (Gun && ShootSound)
    if (AudioSource* a = Gun->get<AudioSource>()) a->playOneShot(ShootSound);
  if (Input* input = world().findService<Input>()) input->rumble(0.6f, 0.25f);  // the kick
  readyToShoot = false;
  // The Load clip opens with the same kick as Shoot, so it can take over at once. After the last
  // shell the Shoot clip plays on instead, and Empty follows at 0.3 s, when the kick is back at
  // rest.
  if (bulletsLeft > 0)
    playGun("Load");
  else
    invoke("GoEmpty", kEmptyDelay, [this] { GoEmpty(); });
  if (attackPoint) {
    const Transform& muzzle = attackPoint->transform();
    if (auto h = world().service<PhysicsWorld>().raycast(muzzle.position(), muzzle.forward(), range, whatIsEnemy, false)) {
      rayHit = *h;
      hit(*h, muzzle);
    }
    if (muzzleFlash) world().instantiate(*muzzleFlash, muzzle.position(), muzzle.rotation());
  }
  invoke("ResetShot", kCooldown, [this] { ResetShot(); });
  if (Anim) Anim->play("Shoot", 0, 0.f);
  // With bulletsShot at 1 it is 0 by now and nothing repeats; at 2, with a shell left, one more
  // shot follows. That shot is due at the same delay as ResetShot and is refused while
  // readyToShoot is false, so the reset is queued first.
  if (bulletsShot > 0 && bulletsLeft > 0) invoke("Shoot", kCooldown, [this] { Shoot(); });
}

void Shotgun::hit(const RaycastHit& h, const Transform& muzzle) {
  Object& target = h.collider->object();
  const std::string& tag = target.tag();
  logInfo("Shotgun hit ", target.name(), " (", tag, ") at ", h.distance, " m ", h.point.x, " ", h.point.y, " ", h.point.z);
  bool enemy = true;
  // Without KillDorvah the four adult tags fall through and count as no enemy, while the Child can
  // still be stunned. Once BabyDead is set, a hit on the Child makes no push and no noise either.
  if (tag == "dorvah" && KillDorvahScript) KillDorvahScript->KillDorvahNow = true;
  else if (tag == "granpa" && KillDorvahScript) KillDorvahScript->KillGrandpaNow = true;
  else if (tag == "pellira" && KillDorvahScript) KillDorvahScript->KillYsmeraMomNow = true;
  else if (tag == "nosferatu" && KillDorvahScript) KillDorvahScript->KillNosNow = true;
  else if (tag == "baby" && !(KillDorvahScript && KillDorvahScript->BabyDead)) BabyStun();
  else enemy = false;
  if (enemy) {
    if (PushCol) world().instantiate(*PushCol, h.point, muzzle.rotation());
    if (Noise) world().instantiate(*Noise, h.point, muzzle.rotation());
  } else if (target.name() == "Plank") {
    knockPlankLoose(target, PlayerScript ? &PlayerScript->object() : nullptr);  // without a noise
  }
}

void Shotgun::Reload() {
  // The limit is two shells whatever the magazine size, to match the two slots: 0 goes to 1, 1 to
  // 2, and at 2 the call does nothing, not even the sound.
  if (bulletsLeft > 1) return;
  playGun("Load");
  ++bulletsLeft;
  if (Gun && ReloadSound)
    if (AudioSource* a = Gun->get<AudioSource>()) a->playOneShot(ReloadSound);
}

void Shotgun::GoEmpty() { playGun("Empty"); }

void Shotgun::ResetShot() { readyToShoot = true; }

void Shotgun::BabyStun() {
  if (Baby) Baby->StunEnemy();
  if (KillDorvahScript) KillDorvahScript->KillBabyNow = true;
}

// The Shoot operation passes through the usual checks, but BabyStun called from here skips the
// BabyDead test made in hit.
void Shotgun::inspect(Inspector& in) {
  in.field("readyToShoot", readyToShoot);
  in.field("range", range);
  in.field("magazineSize", magazineSize);
  in.field("bulletsLeft", bulletsLeft);
  in.field("bulletsShot", bulletsShot);
  in.field("attackPoint", attackPoint);
  in.field("muzzleFlash", muzzleFlash);
  in.field("Noise", Noise);
  in.field("PushCol", PushCol);
  in.field("Gun", Gun);
  in.field("ShootButton", ShootButton);
  in.field("Baby", Baby);
  in.field("Slot1", Slot1);
  in.field("Slot2", Slot2);
  in.field("Anim", Anim);
  in.field("KillDorvahScript", KillDorvahScript);
  in.field("Days", Days);
  in.field("InventoryScript", InventoryScript);
  in.field("PlayerScript", PlayerScript);
  in.op("Shoot", [this] { Shoot(); });
  in.op("Reload", [this] { Reload(); });
  in.op("GoEmpty", [this] { GoEmpty(); });
  in.op("ResetShot", [this] { ResetShot(); });
  in.op("BabyStun", [this] { BabyStun(); });
}

}  // namespace lk
