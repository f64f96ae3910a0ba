/*
 * Turns an item's collision into a sound and an alert for two enemies. Start finds them, the
 * marker and the controller's components by name; each collision then checks both enemies
 * separately, and one that passes gets its `goitem` flag set and the shared marker moved to this
 * item.
 */
#include "enemies/brain/HearThis.h"

#include "enemies/brain/EnemyModel.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "setup/DaysManager.h"
#include "setup/LoadPrefs.h"
#include "weapons/KnockDownModel.h"

namespace lk {

void HearThis::Start() {
  Grandpa = world().find("GrandpaParent");
  YsmeraMom = world().find("YsmeraMomParent");
  ItemLastSeen = world().find("ItemLastSeen");
  GameController = world().find("GameController");
  if (GameController) {
    prefs_ = GameController->get<LoadPrefs>();
    days_ = GameController->get<DaysManager>();
    kill_ = GameController->get<KnockDownModel>();
  }
}

void HearThis::alert(const ObjectRef& enemy, bool exists, bool knockedDown) {
  // Without a DaysManager no capture is assumed to be running.
  if (!enemy || !exists || knockedDown || (days_ && days_->InProgress)) return;
  auto* model = enemy->getInChildren<EnemyModel>(true);
  if (!model || model->Stunning) return;
  model->goitem = true;
  // The marker moves only for an enemy that accepts the alert; the latest such impact replaces the
  // earlier place.
  if (ItemLastSeen) ItemLastSeen->transform().setPosition(transform().position());
}

void HearThis::OnCollisionEnter(const Collision&) {
  if (!DontAlert) {
    // Missing prefs mean the enemy does not take part; a missing knock-down model means it is up.
    alert(Grandpa, prefs_ && prefs_->GrandpaExist, kill_ && kill_->GrandpaDead);
    alert(YsmeraMom, prefs_ && prefs_->YsmeraMomExist, kill_ && kill_->YsmeraMomDead);
  }
  if (auto* audio = object().get<AudioSource>()) audio->play();
}

void HearThis::inspect(Inspector& in) {
  in.field("DontAlert", DontAlert);
  in.field("Grandpa", Grandpa);
  in.field("YsmeraMom", YsmeraMom);
  in.field("ItemLastSeen", ItemLastSeen);
  in.field("GameController", GameController);
}

}  // namespace lk
