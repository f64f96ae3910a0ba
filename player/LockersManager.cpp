/*
 * Moves the player into and out of one locker. FadeLocker serves both directions: it picks one by
 * Hiding, changes at once what cannot wait, and schedules Hide or UnHide for the rest after
 * kSwitchSeconds. Those two rename the door, which is how LockerInteract and LockerCam tell an
 * open locker from an occupied one. Update refreshes the enemy distances that UnHide and
 * throwOutIfChased decide by.
 */
#include "player/LockersManager.h"

#include "effects/Fading.h"
#include "enemies/brain/EnemyModel.h"
#include "enemies/brain/EnemySight.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "player/MovementController.h"
#include "setup/DaysManager.h"

namespace lk {
namespace {

constexpr float kFar = 1e6f;  // distance to an enemy that is not in the scene

// The huge value for an absent enemy lets it pass the distance checks in UnHide as far away.
float distanceTo(const Transform& from, const Ref<EnemyModel>& enemy) {
  return enemy ? distance(from.position(), enemy->transform().position()) : kFar;
}

}  // namespace

void LockersManager::setEnemiesBlind(bool blind) {
  for (Ref<EnemySight>* eyes : {&DorvahVision, &GrandpaVision, &NosVision, &PelliraVision, &YsmeraRaycast, &Child})
    if (*eyes) (*eyes)->Hiding = blind;
}

void LockersManager::lockerSound() {
  if (AudioSource* a = object().get<AudioSource>(); a && a->isActiveAndEnabled())
    a->playOneShot(world().service<AudioMixer>().clip(LockerSound));
}

// Hiding keeps its old value until the scheduled half has run, so another call before then takes
// the same branch again. Callers clear their own trigger before calling.
void LockersManager::FadeLocker() {
  MovementController* player = Player ? Player->get<MovementController>() : nullptr;
  lockerSound();
  if (FadeScript) FadeScript->QuickFade();
  if (!Hiding) {
    // Done now and not in Hide, so the player can neither be hit nor walk off during the delay.
    // CameraLook also checks CanSlide, so the view stops turning too.
    if (player) {
      player->PlayerCanGetHit = false;
      player->CanMove = false;
      player->CanSlide = false;
    }
    invoke("Hide", kSwitchSeconds, [this] { Hide(); });
    setEnemiesBlind(true);
    CanToggle = true;
  } else {
    invoke("UnHide", kSwitchSeconds, [this] { UnHide(); });
    if (unHideButton) unHideButton->setActive(false);
    setEnemiesBlind(false);
  }
}

void LockersManager::Hide() {
  if (unHideButton) unHideButton->setActive(true);
  // The player waits outside the door for the whole stay, which is why UnHide sets a rotation but
  // no position.
  if (Player && OutLockPos) {
    const Vec3 p = OutLockPos->transform().position();
    if (CharacterController* cc = Player->get<CharacterController>()) cc->teleport(p);
    Player->transform().setPosition(p);
  }
  Hiding = true;
  if (Camera) Camera->setActive(true);
  object().setName("LockerDoorClose");
  if (AudioSource* a = object().get<AudioSource>()) a->stop();
  // Their chases wind down.
  for (Ref<EnemyModel>* e : {&Dorvah, &Grandpa, &Nos, &YsmeraMom})
    if (*e) (*e)->chasetime = 3.5f;
  if (ChildAI) ChildAI->chasetime = 1.f;
}

void LockersManager::UnHide() {
  MovementController* player = Player ? Player->get<MovementController>() : nullptr;
  if (Player && OutLockPos) Player->transform().setRotation(OutLockPos->transform().rotation());
  Hiding = false;
  if (Camera) Camera->setActive(false);
  // Any of these enemies nearer than 3, or a bite, leaves both movement flags as they are. With
  // Nos at 2.5, a player who left by choice stays unable to move, while one thrown out has already
  // been given movement back.
  const bool clear = DistanceToDorvah >= 3.f && DistanceToGrandpa >= 3.f && DistanceToPellira >= 3.f &&
                     DistanceToNos >= 3.f;
  const bool bitten = ChildAI && ChildAI->Biten;
  if (player && clear && !bitten) {
    player->CanMove = true;
    player->CanSlide = true;
  }
  object().setName("LockerDoorOpen");
  if (AudioSource* a = object().get<AudioSource>()) a->stop();
  // Vulnerability returns in every case, even when movement does not.
  if (player) player->PlayerCanGetHit = true;
}

void LockersManager::Update() {
  const Transform& here = transform();
  DistanceToDorvah = distanceTo(here, Dorvah);
  DistanceToGrandpa = distanceTo(here, Grandpa);
  DistanceToPellira = distanceTo(here, YsmeraMom);
  DistanceToNos = distanceTo(here, Nos);

  // The flags first: every locker runs this each frame, the player's lookup is a search.
  const MovementController* player = Hiding && CanToggle && Player ? Player->get<MovementController>() : nullptr;
  if (player && player->PC) {
    if (const Input* input = world().findService<Input>(); input && input->getKeyUp(Key::E)) {
      // Hiding stays true until UnHide runs, so without this another release of E during the delay
      // would start leaving again. FadeLocker sets the flag anew on the next entry.
      CanToggle = false;
      FadeLocker();
    }
  }
  // Comes after the distances are refreshed, since it judges by them.
  throwOutIfChased();
}

void LockersManager::throwOutIfChased() {
  struct Threat {
    const Ref<EnemyModel>& enemy;
    float distance;
    float limit;
  };
  // The limits differ by enemy: at a distance of 3.5 a chasing Nos throws the player out, a
  // chasing Dorvah does not.
  const Threat threats[] = {{Dorvah, DistanceToDorvah, 3.f},
                            {Grandpa, DistanceToGrandpa, 3.f},
                            {YsmeraMom, DistanceToPellira, 4.f},
                            {Nos, DistanceToNos, 4.f}};
  for (const Threat& t : threats) {
    if (!t.enemy || t.distance > t.limit) continue;
    // A near enemy that is not chasing leaves the player hidden, and so does any enemy while Days
    // is in progress.
    if ((Days && Days->InProgress) || !Hiding || !t.enemy->chasing) continue;
    // Out in front of the locker, exposed; PlayerCanGetHit returns with UnHide().
    FadeLocker();
    // Must follow FadeLocker, which takes the leaving branch only while Hiding is true. Clearing
    // it here, ahead of UnHide, makes the check above fail for the remaining threats and the next
    // frames, so two close enemies throw the player out once.
    Hiding = false;
    if (MovementController* player = Player ? Player->get<MovementController>() : nullptr) {
      // Given back right away because UnHide may withhold it with an enemy this near.
      player->CanMove = true;
      player->CanSlide = true;
    }
  }
}

void LockersManager::inspect(Inspector& in) {
  in.field("Hiding", Hiding);
  in.field("CanToggle", CanToggle);
  in.field("Player", Player);
  in.field("Camera", Camera);
  in.field("unHideButton", unHideButton);
  in.field("OutLockPos", OutLockPos);
  in.field("FadeScript", FadeScript);
  in.field("DorvahVision", DorvahVision);
  in.field("GrandpaVision", GrandpaVision);
  in.field("NosVision", NosVision);
  in.field("PelliraVision", PelliraVision);
  in.field("YsmeraRaycast", YsmeraRaycast);
  in.field("Child", Child);
  in.field("Dorvah", Dorvah);
  in.field("Grandpa", Grandpa);
  in.field("ChildAI", ChildAI);
  in.field("YsmeraMom", YsmeraMom);
  in.field("Nos", Nos);
  in.field("Days", Days);
  in.field("DistanceToDorvah", DistanceToDorvah);
  in.field("DistanceToGrandpa", DistanceToGrandpa);
  in.field("DistanceToPellira", DistanceToPellira);
  in.field("DistanceToNos", DistanceToNos);
  in.field("LockerSound", LockerSound);
  in.op("FadeLocker", [this] { FadeLocker(); });
  in.op("Hide", [this] { Hide(); });
  in.op("UnHide", [this] { UnHide(); });
}

}  // namespace lk
