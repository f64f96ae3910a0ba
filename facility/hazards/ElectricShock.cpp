/*
 * A shock is one sequence, whether it starts from the trigger or from a direct StartShock call.
 * Its first half marks the capture, takes control and the normal view from the player and switches
 * to the jumpscare camera; after a short wait the second half hands over to the day cycle.
 * References that are not set are skipped one by one, so a partly wired trigger still runs the
 * rest.
 */
#include "facility/hazards/ElectricShock.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "player/FollowTransform.h"
#include "player/MovementController.h"
#include "setup/DaysManager.h"

namespace lk {

void ElectricityTrigger::OnTriggerEnter(Collider& other) {
  if (other.object().name() == "Player") StartShock();
}

void ElectricityTrigger::StartShock() { startSequence("Shock", Shock()); }

void ElectricityTrigger::setOwnCollider(bool on) {
  if (auto* c = object().get<Collider>()) c->setEnabled(on);
}

Sequence ElectricityTrigger::Shock() {
  if (JumscareCam && Smoke)
    world().instantiate(*Smoke, JumscareCam->transform().position(), JumscareCam->transform().rotation());
  if (Days) {
    // Raised before the wait, so that ObjectFall, which reads this flag, calls no enemy while the
    // shock plays.
    Days->InProgress = true;
    Days->ReportCapture("the live wire's shock at " + object().path());
  }
  if (playerCam) playerCam->setEnabled(false);
  if (CameraFollow) CameraFollow->setEnabled(false);
  // Stops the player, who is still inside the volume, from setting off a second shock by entering
  // again; it comes back on after NextDay has been called.
  setOwnCollider(false);
  if (player) {
    player->CanMove = false;
    player->CanSlide = false;
    player->Stand();
  }
  if (JumscareCam) {
    if (auto* anim = JumscareCam->get<Animator>()) anim->play("ShakeJumpscare", 0, 0.f);
    if (auto* cam = JumscareCam->get<Camera>()) cam->setEnabled(true);
  }
  // No longer kinematic, the holder is handed to the physics, which lets the view fall.
  if (JumscareCamHolder)
    if (auto* body = JumscareCamHolder->get<Rigidbody>()) body->isKinematic = false;
  if (auto* audio = object().get<AudioSource>()) audio->play();

  co_await wait(0.5f);

  // NextDay adds the day and runs the capture sequence.
  if (Days) Days->NextDay();
  setOwnCollider(true);
}

void ElectricityTrigger::inspect(Inspector& in) {
  in.field("Days", Days);
  in.field("CameraFollow", CameraFollow);
  in.field("playerCam", playerCam);
  in.field("player", player);
  in.field("JumscareCam", JumscareCam);
  in.field("JumscareCamHolder", JumscareCamHolder);
  in.field("Smoke", Smoke);
  in.op("Shock", [this] { StartShock(); });
}

}  // namespace lk
