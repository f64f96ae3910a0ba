// The one seeded random generator. Whole-number picks exclude the upper bound; real-number
// picks include both bounds.
#pragma once

#include <cstdint>
#include <random>

namespace lk {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
  void seed(std::uint64_t s) { engine_.seed(s); }

  // Uniform in [lo, hi); returns lo when hi <= lo.
  int range(int lo, int hi);
  // Uniform in [lo, hi], both included.
  float range(float lo, float hi);
  // Uniform in [0, 1].
  float value() { return range(0.f, 1.f); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace lk
