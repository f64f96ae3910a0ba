/*
 * Carries out Grandpa's shot at the moments his clip gives. EnableShoot opens the window by
 * setting Shooting, Shoot casts one ray from the muzzle, and DisbleShoot closes the window and
 * empties the charge. A ray that hits another enemy raises a kill flag on KillDorvah; a shot that
 * counts against the player switches to the capture camera, stops his movement and ends with
 * NextDay.
 */
#include "enemies/grandpa/GrandpaShootAnim.h"

#include <cstdio>

#include "enemies/brain/EnemySight.h"
#include "enemies/grandpa/GrandpaAI.h"
#include "platform/anim/Animator.h"
#include "platform/core/Inspector.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "player/FollowTransform.h"
#include "player/MovementController.h"
#include "setup/DaysManager.h"
#include "weapons/knockdown/KillDorvah.h"

namespace lk {

void GrandpaShootAnim::EnableShoot() {
  if (Grandpa) Grandpa->Shooting = true;
}

void GrandpaShootAnim::DisbleShoot() {
  if (!Grandpa) return;
  Grandpa->Shooting = false;
  // With the charge gone, GrandpaAI's next chase frame clears CanShoot and starts charging again
  // from zero.
  Grandpa->Power = 0.f;
}

void GrandpaShootAnim::Shoot() {
  if (!attackPoint) return;
  const Transform& from = attackPoint->transform();
  // Volumes are never in the way of a shot.
  const auto hit = world().service<PhysicsWorld>().raycast(from.position(), from.forward(), range,
                                                           ~Layers::mask({"trig"}), false);
  // A ray that meets nothing within range ends here, before the flash.
  if (!hit) return;
  rayHit = *hit;
  if (MuzzleFlash && Shootpoint)
    world().instantiate(*MuzzleFlash, Shootpoint->transform().position(), Shootpoint->transform().rotation());
  const std::string& tag = hit->collider->object().tag();
  logInfo(tag);
  // Read once, before anything below changes it. During a running capture a shot neither kills nor
  // captures, so NextDay is not called from here a second time.
  const bool capturing = Days && Days->InProgress;
  if (!capturing && KillDorvahScript) {
    if (tag == "dorvah") KillDorvahScript->KillDorvahNow = true;
    if (tag == "pellira") KillDorvahScript->KillYsmeraMomNow = true;
  }
  const bool sees = GrandpaVision && GrandpaVision->Visible;
  const bool close = Grandpa && Grandpa->aiDistance <= kPlayerReach;
  const bool spared = tag == "dorvah" || tag == "pellira";
  // The ray need not touch the player: within reach, being seen is enough, even if it struck a
  // wall. If it struck a "dorvah" or "pellira" instead, that enemy took the shot and the player is
  // spared.
  if (capturing || !close || !((sees && !spared) || tag == "Player")) return;
  if (MainCam) MainCam->setEnabled(false);
  if (CameraFollow) CameraFollow->setEnabled(false);
  if (Days) {
    // Set before the rest, since GrandpaAI tests it and starts no new shot or catch while it
    // holds.
    Days->InProgress = true;
    char why[96];
    std::snprintf(why, sizeof why, "Grandpa shot the player from %.1f m away", Grandpa ? Grandpa->aiDistance : 0.f);
    Days->ReportCapture(why);
  }
  if (JumpscareCam)
    if (Camera* cam = JumpscareCam->get<Camera>()) cam->setEnabled(true);
  if (MovementController* m = player ? player->get<MovementController>() : nullptr) {
    m->CanMove = false;
    m->CanSlide = false;
    m->Stand();
  }
  if (JumpscareCam)
    if (Animator* a = JumpscareCam->get<Animator>()) a->play("PlayerJumpscare", 0, 0.f);
  // No longer kinematic, the camera holder is now moved by physics.
  if (JumpscareCamHolder)
    if (Rigidbody* rb = JumpscareCamHolder->get<Rigidbody>()) rb->isKinematic = false;
  if (Days) Days->NextDay();
}

void GrandpaShootAnim::inspect(Inspector& in) {
  in.field("MuzzleFlash", MuzzleFlash);
  in.field("Shootpoint", Shootpoint);
  in.field("attackPoint", attackPoint);
  in.field("range", range);
  in.field("Grandpa", Grandpa);
  in.field("KillDorvahScript", KillDorvahScript);
  in.field("Days", Days);
  in.field("JumpscareCamHolder", JumpscareCamHolder);
  in.field("JumpscareCam", JumpscareCam);
  in.field("MainCam", MainCam);
  in.field("CameraFollow", CameraFollow);
  in.field("GrandpaVision", GrandpaVision);
  in.field("player", player);
  in.op("EnableShoot", [this] { EnableShoot(); });
  in.op("Shoot", [this] { Shoot(); });
  in.op("DisbleShoot", [this] { DisbleShoot(); });
}

}  // namespace lk
