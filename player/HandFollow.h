// A held model that trails the view: keeps its starting offset from the target (not turned
// with it) and eases its rotation toward the target's.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace lk {

class HandFollow : public Behaviour<HandFollow> {
 public:
  void Start() override;
  void LateUpdate() override;
  void inspect(Inspector& in) override {
    in.field("FollowTarget", FollowTarget);
    in.field("Speed", Speed);
  }

  ObjectRef FollowTarget;
  float Speed = 10.f;  // fraction of the turn per second

 private:
  Vec3 offset_{0.f};
};

}  // namespace lk
