// libFuzzer: the preference loader on hostile files.
#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lk::fuzz::preferenceFile(data, size);
  return 0;
}
