// libFuzzer: the scenario parser and its line checks on hostile scripts.
#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lk::fuzz::scenario(data, size);
  return 0;
}
