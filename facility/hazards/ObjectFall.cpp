/*
 * A collision with something tagged "floor" moves the shared marker and plays the sound, then
 * raises goitem on each enemy able to respond. The controller's models, looked up once in Awake,
 * decide who that is. The sound and the alert are separate: an ending silences the first,
 * DontAlert stops the second.
 */
#include "facility/hazards/ObjectFall.h"

#include "enemies/brain/EnemyModel.h"
#include "facility/interaction/InteractModel.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "setup/DaysManager.h"
#include "setup/LoadPrefs.h"
#include "weapons/KnockDownModel.h"

namespace lk {

void ObjectFall::Awake() {
  Dorvah = world().find("DorvahParent");
  Nosferatu = world().find("NosParent");
  ItemLastSeen = world().find("ItemLastSeen");
  GameController = world().find("GameController");
  // Without a controller the four references stay empty: landings still sound and Nosferatu can
  // still be called, but Dorvah cannot.
  if (!GameController) return;
  prefs_ = GameController->get<LoadPrefs>();
  days_ = GameController->get<DaysManager>();
  kill_ = GameController->get<KnockDownModel>();
  puzzles_ = GameController->get<PuzzlesModel>();
}

void ObjectFall::OnCollisionEnter(const Collision& collision) {
  if (!collision.object || collision.object->tag() != "floor") return;
  // Once an ending runs the landing is quiet, but the enemies still come.
  if (!(puzzles_ && puzzles_->Ending)) {
    // The marker moves before goitem is raised below, so it already shows this landing when the
    // flag goes up. During an ending it stays where it was.
    if (ItemLastSeen) ItemLastSeen->transform().setPosition(transform().position());
    if (auto* audio = object().get<AudioSource>()) audio->play();
  }
  if (DontAlert) return;
  alertDorvah();
  alertNosferatu();
}

bool ObjectFall::captureRunning() const { return days_ && days_->InProgress; }

void ObjectFall::alertDorvah() const {
  // Missing prefs count as no Dorvah, whereas a missing knock-down model counts as not dead.
  if (!Dorvah || !(prefs_ && prefs_->DorvahExist) || (kill_ && kill_->DorvahDead) || captureRunning()) return;
  auto* model = Dorvah->getInChildren<EnemyModel>(true);
  if (model && !model->Stunning) model->goitem = true;
}

void ObjectFall::alertNosferatu() const {
  if (!Nosferatu || (kill_ && kill_->NosDead) || captureRunning()) return;
  auto* model = Nosferatu->getInChildren<NosferatuModel>(true);
  // No prefs check guards this enemy; its model's own Alive flag has to be set as well.
  if (model && !model->Stunning && model->Alive) model->goitem = true;
}

void ObjectFall::inspect(Inspector& in) {
  in.field("DontAlert", DontAlert);
  in.field("Dorvah", Dorvah);
  in.field("Nosferatu", Nosferatu);
  in.field("ItemLastSeen", ItemLastSeen);
  in.field("GameController", GameController);
}

}  // namespace lk
