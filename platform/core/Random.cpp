#include "platform/core/Random.h"

#include <cmath>

namespace lk {

int Random::range(int lo, int hi) {
  if (hi <= lo) return lo;
  std::uniform_int_distribution<int> dist(lo, hi - 1);
  return dist(engine_);
}

float Random::range(float lo, float hi) {
  if (hi <= lo) return lo;
  // uniform_real_distribution is half-open; nudge the top so hi itself can come up.
  std::uniform_real_distribution<float> dist(lo, std::nextafter(hi, hi + 1.f));
  float v = dist(engine_);
  return v > hi ? hi : v;
}

}  // namespace lk
