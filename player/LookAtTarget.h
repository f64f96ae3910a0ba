// Turns this object about the vertical toward a target, eased by `damping`.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class LookAtTarget : public Behaviour<LookAtTarget> {
 public:
  void Update() override;
  void inspect(Inspector& in) override {
    in.field("cam", cam);
    in.field("damping", damping);
  }

  ObjectRef cam;  // the target
  float damping = 5.f;
};

}  // namespace lk
