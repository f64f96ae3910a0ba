/*
 * Fires the syringe gun, whose hits stun an enemy first and knock it down only after a delay. A
 * click sets the burst length and calls Shoot, which casts one slightly scattered ray and passes
 * what it meets to hit. That starts a timed sequence for the enemy, which raises the matching
 * request flag on KillDorvah when the wait is over; the Child's request is raised at once. The
 * cooldown and further shots of a burst run as timed calls.
 */
#include "weapons/syringe/SyringeGun.h"

#include <string>

#include "enemies/brain/EnemyModel.h"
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

void SyringeGun::Awake() {
  readyToShoot = true;
  bulletsLeft = magazineSize;
}

void SyringeGun::Start() {
  const auto find = [this](Ref<EnemyModel>& e, const char* name) {
    // A reference that is already set is kept; only empty ones are looked up by name, and a
    // missing object leaves its reference empty.
    if (e) return;
    if (Object* o = world().find(name)) e = o->get<EnemyModel>();
  };
  find(Dorvah, "DorvahParent");
  find(Grandpa, "GrandpaParent");
  find(Pellira, "YsmeraMomParent");
  find(Nos, "NosParent");
  find(Baby, "Child");
}

void SyringeGun::Update() {
  if (PlayerScript && PlayerScript->PC && PlayerScript->CanSlide) {
    const Input* input = world().findService<Input>();
    shooting = input && input->getMouseButtonDown(MouseButton::Right);
    // The burst count is refilled only for a click that can fire, so clicking during the cooldown
    // does not disturb a burst under way.
    if (readyToShoot && shooting && bulletsLeft > 0) {
      bulletsShot = bulletsPerTap;
      Shoot();
    }
  }
  if (ShootButton)
    if (Button* b = ShootButton->get<Button>()) b->interactable = readyToShoot;
}

void SyringeGun::Shoot() {
  if (Days && Days->InProgress) return;
  const bool held = InventoryCheck && InventoryCheck->HasSryingegun;
  // Tested before any effect, so a refused shot is silent and costs nothing. The cooldown flag
  // drops right after, which blocks a second call in the same frame.
  if (bulletsLeft <= 0 || !held || !readyToShoot) return;
  if (Animator* a = Gun ? Gun->get<Animator>() : nullptr) a->play("SyringeGunShoot", 0, 0.f);
  readyToShoot = false;
  AudioSource* gunAudio = Gun ? Gun->get<AudioSource>() : nullptr;
  if (gunAudio && ShootSound) gunAudio->playOneShot(ShootSound);
  if (attackPoint) {
    const Transform& muzzle = attackPoint->transform();
    Random& random = world().random();
    const float x = random.range(-spread, spread);
    const float y = random.range(-spread, spread);
    const Vec3 f = muzzle.forward();
    // The scatter is added to the direction's world X and Y, then the length is brought back to 1.
    // Looking along Z, an x of 0.03 turns the shot about 1.7 degrees; with a spread of 0 it goes
    // straight ahead.
    const Vec3 aim = glm::normalize(Vec3(f.x + x, f.y + y, f.z));
    if (auto h = world().service<PhysicsWorld>().raycast(muzzle.position(), aim, range, whatIsEnemy, false)) {
      rayHit = *h;
      hit(*h, muzzle);
    }
  }
  --bulletsLeft;
  --bulletsShot;
  invoke("ResetShot", timeBetweenShooting, [this] { ResetShot(); });
  // A burst of 1 is at 0 here and ends. For a longer one, the next call is turned away if it comes
  // before ResetShot, so timeBetweenShots should not be shorter than timeBetweenShooting.
  if (bulletsShot > 0 && bulletsLeft > 0) invoke("Shoot", timeBetweenShots, [this] { Shoot(); });
}

void SyringeGun::hit(const RaycastHit& h, const Transform& muzzle) {
  Object& target = h.collider->object();
  const std::string& tag = target.tag();
  logInfo("Syringe hit ", target.name(), " (", tag, ") at ", h.distance, " m");
  // The last argument picks which request flag the shared Stun sequence will raise, so one routine
  // serves four enemies. A missing KillDorvah is dealt with there, and the stun still happens.
  if (tag == "dorvah") startSequence("DorvahStun", Stun(Dorvah, kLongStun, &KillDorvah::KillDorvahNow));
  else if (tag == "granpa") startSequence("GrandpaStun", Stun(Grandpa, kLongStun, &KillDorvah::KillGrandpaNow));
  else if (tag == "baby" && !(KillDorvahScript && KillDorvahScript->BabyDead)) BabyStun();
  else if (tag == "pellira") startSequence("YsmeraMomStun", Stun(Pellira, kShortStun, &KillDorvah::KillYsmeraMomNow));
  else if (tag == "nosferatu") startSequence("NosferatuStun", Stun(Nos, kShortStun, &KillDorvah::KillNosNow));
  // Made for whatever the ray met, walls included, not only for enemies.
  if (BrokenSyringe) world().instantiate(*BrokenSyringe, h.point, muzzle.rotation());
}

// Runs on the gun, not the enemy: nothing the enemy does stops the knock-down.
Sequence SyringeGun::Stun(Ref<EnemyModel> enemy, float seconds, bool KillDorvah::*request) {
  if (enemy) enemy->StunEnemy();
  co_await wait(seconds);
  // Looked at after the wait, since the object may have gone in the meantime. The member pointer
  // turns into the chosen flag, for example KillNosNow for Nos.
  if (KillDorvahScript) (*KillDorvahScript).*request = true;
}

void SyringeGun::BabyStun() {
  if (Baby) Baby->StunEnemy();
  if (KillDorvahScript) KillDorvahScript->KillBabyNow = true;
}

void SyringeGun::Reload() {
  // Loads only an empty gun, so reloading never goes past one syringe, the highest count that
  // SyringeCheck draws.
  if (bulletsLeft > 0) return;
  ++bulletsLeft;
  if (AudioSource* a = Gun ? Gun->get<AudioSource>() : nullptr; a && ReloadSound) a->playOneShot(ReloadSound);
}

void SyringeGun::ResetShot() { readyToShoot = true; }

// BabyStun run from here skips the BabyDead test in hit, while Shoot keeps all its checks.
void SyringeGun::inspect(Inspector& in) {
  in.field("timeBetweenShooting", timeBetweenShooting);
  in.field("spread", spread);
  in.field("range", range);
  in.field("timeBetweenShots", timeBetweenShots);
  in.field("magazineSize", magazineSize);
  in.field("bulletsPerTap", bulletsPerTap);
  in.field("bulletsLeft", bulletsLeft);
  in.field("bulletsShot", bulletsShot);
  in.field("shooting", shooting);
  in.field("readyToShoot", readyToShoot);
  in.field("attackPoint", attackPoint);
  in.field("BrokenSyringe", BrokenSyringe);
  in.field("Gun", Gun);
  in.field("ShootButton", ShootButton);
  in.field("KillDorvahScript", KillDorvahScript);
  in.field("Days", Days);
  in.field("InventoryCheck", InventoryCheck);
  in.field("PlayerScript", PlayerScript);
  in.field("Dorvah", Dorvah);
  in.field("Baby", Baby);
  in.field("Grandpa", Grandpa);
  in.field("Pellira", Pellira);
  in.field("Nos", Nos);
  in.op("Shoot", [this] { Shoot(); });
  in.op("Reload", [this] { Reload(); });
  in.op("ResetShot", [this] { ResetShot(); });
  in.op("BabyStun", [this] { BabyStun(); });
}

}  // namespace lk
