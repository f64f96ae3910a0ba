// libFuzzer: the facility plan reader, layout, furniture and chain walker on hostile plans.
#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lk::fuzz::facilityPlan(data, size);
  return 0;
}
