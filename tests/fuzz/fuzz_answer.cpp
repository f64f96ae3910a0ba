// libFuzzer: the online service's answers, read as every call's result and as a report.
#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lk::fuzz::serviceAnswer(data, size);
  return 0;
}
