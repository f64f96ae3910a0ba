// Whether a wall is right in front: the inventory drops nothing while `Near`.
#pragma once

#include "platform/core/Component.h"

namespace lk {

class WallChecker : public Behaviour<WallChecker> {
 public:
  void Update() override;
  void inspect(Inspector& in) override {
    in.field("checkDistance", checkDistance);
    in.field("Near", Near);
  }

  float checkDistance = 0.5f;  // metres
  unsigned wallLayer = ~0u;    // layer mask
  bool Near = false;
};

}  // namespace lk
