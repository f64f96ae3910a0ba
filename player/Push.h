// A hanging or balanced object that the player sets going: the first time the player walks
// into its trigger its body stops being kinematic (and, with a sound, it is gone 7 s later).
#pragma once

#include "platform/core/Component.h"

namespace lk {

class Push : public Behaviour<Push> {
 public:
  void OnTriggerEnter(Collider& other) override;
  void inspect(Inspector& in) override { in.field("SoundOnPush", SoundOnPush); }

  bool SoundOnPush = false;

 private:
  bool Removed = false;
};

}  // namespace lk
