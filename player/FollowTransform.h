// Keeps this object on a target each frame (the camera on the player's head, an enemy's
// player detector), optionally turned with it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class FollowTransform : public Behaviour<FollowTransform> {
 public:
  void Update() override;
  void inspect(Inspector& in) override {
    in.field("Target", Target);
    in.field("RotationFollow", RotationFollow);
  }

  ObjectRef Target;
  bool RotationFollow = false;
};

}  // namespace lk
