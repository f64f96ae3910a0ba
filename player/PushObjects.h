// On the player: what the character controller walks into is shoved along the ground, unless
// it is an item, has no free body, or was met from above.
#pragma once

#include "platform/core/Component.h"

namespace lk {

class PushObjects : public Behaviour<PushObjects> {
 public:
  void OnControllerColliderHit(const ControllerHit& hit) override;
  void inspect(Inspector& in) override { in.field("pushPower", pushPower); }

  float pushPower = 2.f;  // metres per second per unit of direction
};

}  // namespace lk
