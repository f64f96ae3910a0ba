/*
 * Sorts whatever enters the trigger volume by tag, or by name for a plank, and passes the hit on
 * to the system that owns the outcome. Returning enemies are only flagged on KillDorvah, which
 * acts on the flags in its own Update, while the Child is stunned at once as well as flagged. A
 * player hit goes to catchPlayer, which swaps the cameras and then starts the next day through
 * DaysManager.
 */
#include "weapons/cosmic/CosmicExplosion.h"

#include <string>
#include <vector>

#include "enemies/brain/EnemyModel.h"
#include "enemies/ysmera/YsmeraAI.h"
#include "facility/interaction/InteractionKit.h"
#include "platform/anim/Animator.h"
#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "player/FollowTransform.h"
#include "setup/DaysManager.h"
#include "weapons/knockdown/KillDorvah.h"

namespace lk {

// A name missing from the world leaves its reference empty; later code checks before it
// dereferences, so only that part of the blast is skipped.
void CosmicExplosion::Awake() {
  World& w = world();
  GameManager = w.findPath("GameController");
  Child = w.findPath("Child");
  JumpscareCamHolder = w.findPath("YsmeraJumpscareCamHolder");
  MainCam = w.findPath("MainCamera");
  Player = w.findPath("Player");
  Ysmera = w.findPath("YsmeraParent");
  if (GameManager) {
    kill_ = GameManager->get<KillDorvah>();
    days_ = GameManager->get<DaysManager>();
  }
}

void CosmicExplosion::CloseVolume() {
  for (Collider* c : object().getAll<Collider>())
    if (c->isTrigger) c->setEnabled(false);
}

void CosmicExplosion::OnTriggerEnter(Collider& other) {
  invoke("CloseVolume", kOpenSeconds, [this] { CloseVolume(); });
  Object& hit = other.object();
  const std::string& tag = hit.tag();
  if (kill_) {
    if (tag == "dorvah") kill_->KillDorvahNow = true;
    if (tag == "granpa") kill_->KillGrandpaNow = true;
    if (tag == "pellira") kill_->KillYsmeraMomNow = true;
    if (tag == "nosferatu") kill_->KillNosNow = true;
  }
  if (tag == "baby") {
    if (EnemyModel* child = Child ? Child->get<EnemyModel>() : nullptr) child->StunEnemy();
    if (kill_) kill_->KillBabyNow = true;
  }
  // InProgress is raised in catchPlayer before NextDay is called, so while it stays set a further
  // player contact starts no second capture.
  if (tag == "Player" && !(days_ && days_->InProgress)) catchPlayer();
  if (tag == "ysmera")
    if (YsmeraAI* ghost = Ysmera ? Ysmera->get<YsmeraAI>() : nullptr; ghost && ghost->Attacking) ghost->Scream();
  if (hit.name() == "Plank") knockPlankLoose(hit, Player.get());
}

// As an enemy's capture: the view drops to the floor and the day cycle takes over.
void CosmicExplosion::catchPlayer() {
  if (MainCam)
    if (Camera* cam = MainCam->get<Camera>()) cam->setEnabled(false);
  if (JumpscareCamHolder) {
    if (Camera* cam = JumpscareCamHolder->getInChildren<Camera>(true)) cam->setEnabled(true);
    if (Collider* c = JumpscareCamHolder->get<Collider>()) c->setEnabled(true);
    // Physics can move the holder once it is no longer kinematic, and FollowTransform is stopped
    // so that it does not work against the fall.
    if (Rigidbody* rb = JumpscareCamHolder->get<Rigidbody>()) rb->isKinematic = false;
    if (FollowTransform* follow = JumpscareCamHolder->get<FollowTransform>()) follow->setEnabled(false);
    if (Animator* a = JumpscareCamHolder->getInChildren<Animator>(true)) a->play("PlayerJumpscare", 0, 0.f);
  }
  if (days_) {
    days_->InProgress = true;
    days_->NextDay();
  }
}

void CosmicExplosion::inspect(Inspector& in) {
  in.field("GameManager", GameManager);
  in.field("Child", Child);
  in.field("JumpscareCamHolder", JumpscareCamHolder);
  in.field("MainCam", MainCam);
  in.field("Player", Player);
  in.field("Ysmera", Ysmera);
  in.op("CloseVolume", [this] { CloseVolume(); });
}

}  // namespace lk
