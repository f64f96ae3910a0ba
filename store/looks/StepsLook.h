// The player's steps as the store's boots make them sound: of metal on every floor. Read once,
// when the game scene starts; the steps' loudness to the hunters does not change.
#pragma once

#include "platform/core/Component.h"

namespace lk {

class StepsLook : public Behaviour<StepsLook> {
 public:
  void Start() override;
  void inspect(Inspector& in) override;

  int BootsItem = -1;  // the item the player walks in; -1 none
};

}  // namespace lk
