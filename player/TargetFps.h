// Asks for 120 frames per second when created.
#pragma once

#include "platform/core/Component.h"

namespace lk {

class TargetFps : public Behaviour<TargetFps> {
 public:
  void Awake() override;
};

}  // namespace lk
