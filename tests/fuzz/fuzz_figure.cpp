// libFuzzer: the figure loader on hostile glTF and GLB files (what a mod could drop in).
#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lk::fuzz::figureFile(data, size);
  return 0;
}
