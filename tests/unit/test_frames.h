// Running a test world for a stretch of game time at the headless step.
#pragma once

#include <cmath>

#include "platform/core/World.h"

namespace lk {

inline constexpr float kFrame = 1.f / 60.f;

// Steps `seconds` of game time, rounded to whole frames.
inline void run(World& w, float seconds) {
  int frames = static_cast<int>(std::lround(seconds / kFrame));
  for (int i = 0; i < frames; ++i) w.step(kFrame);
}

}  // namespace lk
