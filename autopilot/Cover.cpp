#include "autopilot/Cover.h"

#include <algorithm>

namespace lk {

bool cutOff(const std::vector<Vec3>& way, const Vec3& chaser, float run, float chase, float grasp) {
  // Metre by metre along the way; the chaser is given the straight line, as it closes in.
  float walked = 0.f;
  for (std::size_t i = 1; i < way.size(); ++i) {
    const Vec3 a = way[i - 1], b = way[i];
    const float leg = glm::length(b - a);
    for (float s = 0.f; s <= leg; s += 1.f) {
      const Vec3 p = a + (b - a) * (s / std::max(leg, 1e-3f));
      if (glm::length(p - chaser) - grasp < chase * (walked + s) / std::max(run, 0.1f)) return true;
    }
    walked += leg;
  }
  return false;
}

}  // namespace lk
