/*
 * Builds sorted, duplicate-free light lists and merges two of them within a cap; join's set_union
 * relies on the ascending order that of establishes.
 */
#include "platform/render/LightSet.h"

#include <algorithm>

namespace lk {

LightSet LightSet::of(const std::array<int, kMax>& chosen, int n) {
  LightSet s;
  s.count = std::clamp(n, 0, kMax);
  std::copy_n(chosen.begin(), s.count, s.lights.begin());
  std::sort(s.lights.begin(), s.lights.begin() + s.count);
  s.count = static_cast<int>(std::unique(s.lights.begin(), s.lights.begin() + s.count) - s.lights.begin());
  return s;
}

bool LightSet::join(const LightSet& other, int cap) {
  cap = std::clamp(cap, 0, kMax);
  // Sized for two full sets with nothing in common. Joining {1,3} with {3,6} gives {1,3,6}, which
  // passes a cap of 3 but not 2.
  std::array<int, 2 * kMax> both{};
  const auto end = std::set_union(lights.begin(), lights.begin() + count, other.lights.begin(),
                                  other.lights.begin() + other.count, both.begin());
  const auto n = static_cast<int>(end - both.begin());
  if (n > cap) return false;
  std::copy_n(both.begin(), n, lights.begin());
  count = n;
  return true;
}

}  // namespace lk
