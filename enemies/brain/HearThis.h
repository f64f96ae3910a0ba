// A noise maker on items that fall or are dropped: when the item hits something, Grandpa and
// Pellira (when they take part, are up and not stunned, and no capture runs) run to the
// shared marker "ItemLastSeen", which moves to the item. The item's own sound always plays.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class DaysManager;
class EnemyModel;
class KnockDownModel;
class LoadPrefs;

class HearThis : public Behaviour<HearThis> {
 public:
  void Start() override;
  void OnCollisionEnter(const Collision& collision) override;
  void inspect(Inspector& in) override;

  bool DontAlert = false;  // sounds, but alerts nobody (scene value)
  ObjectRef Grandpa, YsmeraMom, ItemLastSeen, GameController;

 private:
  void alert(const ObjectRef& enemy, bool exists, bool knockedDown);

  Ref<LoadPrefs> prefs_;
  Ref<DaysManager> days_;
  Ref<KnockDownModel> kill_;
};

}  // namespace lk
