// The noise of something landing on the floor, for the two enemies that come to it: the
// Dorvah enemy and Nosferatu (Grandpa and Pellira hear through HearThis). The shared marker
// "ItemLastSeen" moves to where it landed. Landings on anything not tagged "floor" are silent.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class DaysManager;
class KnockDownModel;
class LoadPrefs;
class PuzzlesModel;

class ObjectFall : public Behaviour<ObjectFall> {
 public:
  // Found as it comes alive, not at Start: a copy dropped onto the floor can land in the
  // physics step before its first Start.
  void Awake() override;
  void OnCollisionEnter(const Collision& collision) override;
  void inspect(Inspector& in) override;

  bool DontAlert = false;  // sounds, but calls no enemy (scene value)
  ObjectRef Dorvah, Nosferatu, ItemLastSeen, GameController;  // found by name as it comes alive

 private:
  bool captureRunning() const;
  void alertDorvah() const;
  void alertNosferatu() const;

  Ref<LoadPrefs> prefs_;
  Ref<DaysManager> days_;
  Ref<KnockDownModel> kill_;
  Ref<PuzzlesModel> puzzles_;
};

}  // namespace lk
