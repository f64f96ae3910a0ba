// The Ysmera ghost as the rest of the game sees it: she drifts, drains health while attacking
// and is reset each day. She does not follow the enemy model of the other hunters.
#pragma once

#include "platform/core/Component.h"

namespace lk {

class YsmeraModel : public Component {
 public:
  virtual void ResetAI() = 0;

  bool Attacking = false;
  float walkSpeed = 0.5f;           // metres per second
  float healthDecreaseRate = 1.5f;  // health per frame while attacking; also the regeneration

 protected:
  void inspectYsmera(Inspector& in) {
    in.field("Attacking", Attacking);
    in.field("walkSpeed", walkSpeed);
    in.field("healthDecreaseRate", healthDecreaseRate);
    in.op("ResetAI", [this] { ResetAI(); });
  }
};

}  // namespace lk
