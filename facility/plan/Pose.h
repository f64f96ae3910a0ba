// Where a built object stands: its position and rotation (local to its parent).
#pragma once

#include "platform/core/Math.h"

namespace lk {

struct Pose {
  Vec3 position{0.f};
  Quat rotation{1.f, 0.f, 0.f, 0.f};
};

}  // namespace lk
