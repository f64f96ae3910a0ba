// Every input of the fuzz corpora, seeds and the crashes fuzzing found alike, read again on
// every test run, in this build and under its sanitizers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "facility/plan/FacilityPlan.h"
#include "tests/fuzz/FuzzTargets.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

// Reads the file in binary, so the target gets the stored bytes with no newline translation. A
// file that cannot be opened gives an empty string, not an error.
std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The shipped facility as the plan fuzzer's one input.
std::string shippedPlanInput() {
  std::string joined;
  for (const char* f : {"floor1.txt", "floor2.txt", "floor3.txt", "placements.txt"}) {
    // The separator goes between files and not before the first, so four files give three
    // separators for splitPlanInput to cut at.
    if (!joined.empty()) joined += "\n%%\n";
    joined += bytesOf(facilityAssetDir() / f);
  }
  return joined;
}

TEST(FuzzCorpus, TheShippedFacilityIsAPlanInputThatReads) {
  FacilityPlan plan;
  std::string error;
  EXPECT_TRUE(parseFacilityPlan(fuzz::splitPlanInput(shippedPlanInput()), plan, error)) << error;
}

TEST(FuzzCorpus, EveryInputIsReadWithoutACrash) {
  struct Target {
    const char* name;
    // A target returns nothing to compare: an input passes once the call comes back.
    void (*run)(const std::uint8_t*, std::size_t);
    std::vector<fs::path> dirs;
  };
  const fs::path tests = LOCKDOWN_TEST_DATA;
  const Target targets[] = {
      {"prefs", fuzz::preferenceFile, {tests / "fuzz/corpus/prefs"}},
      {"plan", fuzz::facilityPlan, {tests / "fuzz/corpus/plan"}},
      {"figure", fuzz::figureFile, {tests / "fuzz/corpus/figure"}},
      {"scenario", fuzz::scenario,
       {tests / "fuzz/corpus/scenario", tests / "scenarios", tests / "scenarios/walks", tests / "scenarios/bad"}},
      {"answer", fuzz::serviceAnswer, {tests / "fuzz/corpus/answer"}},
  };
  for (const Target& t : targets) {
    int inputs = 0;
    for (const fs::path& dir : t.dirs)
      for (const auto& entry : fs::directory_iterator(dir)) {
        // Subdirectories are skipped, not descended into, which is why the scenario target lists
        // the walks and bad folders beside their parent.
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().string());
        const std::string input = bytesOf(entry.path());
        t.run(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        ++inputs;
      }
    // Without this count an empty corpus would pass silently. It is summed over a target's
    // folders, so one filled folder is enough.
    EXPECT_GT(inputs, 0) << t.name << " has no corpus";
  }
  // The shipped plan is joined in memory from four asset files and lies in no corpus folder, so it
  // gets its own run.
  const std::string plan = shippedPlanInput();
  fuzz::facilityPlan(reinterpret_cast<const std::uint8_t*>(plan.data()), plan.size());
}

}  // namespace
}  // namespace lk
