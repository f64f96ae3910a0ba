// What the autopilot reckons when it runs for cover from a chaser.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace lk {

// The chaser standing at `chaser` (moving at `chase` m/s, grasping within `grasp` m) gets to
// some point of the walk `way` (its corners) before the player running it at `run` m/s.
bool cutOff(const std::vector<Vec3>& way, const Vec3& chaser, float run, float chase, float grasp = 3.f);

}  // namespace lk
