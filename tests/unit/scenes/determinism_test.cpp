// The same game with the same seed plays out the same: two runs of the game scene end in the
// same state, object for object and field for field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/scenario/ScenarioRunner.h"
#include "setup/StoredKeys.h"
#include "tests/unit/test_frames.h"
#include "tests/unit/test_game_scene.h"
#include "tests/unit/test_paths.h"
#include "tests/unit/test_prefs.h"

namespace lk {
namespace {

std::string playAndDump(std::uint64_t seed) {
  TestPrefs prefs;
  std::string text;
  {
    World w;
    w.random().seed(seed);
    loadGameScene(w, 5.f);
    // The player walks and turns while the enemy patrols.
    Input& in = w.service<Input>();
    in.setKey(Key::W, true);
    for (int i = 0; i < 120; ++i) {
      in.moveMouse({2.f, 0.f});
      w.step(kFrame);
    }
    in.setKey(Key::W, false);
    run(w, 5.f);
    auto path = testTempPath("lockdown-determinism-" + std::to_string(seed) + ".json");
    std::string error;
    EXPECT_TRUE(ScenarioRunner::writeDump(w, path.string(), error)) << error;
    std::ifstream in2(path);
    std::stringstream s;
    s << in2.rdbuf();
    text = s.str();
    std::filesystem::remove(path);
  }
  return text;
}

TEST(Determinism, TheSameSeedPlaysTheSameGame) {
  Log::setEcho(false);
  std::string first = playAndDump(7);
  std::string second = playAndDump(7);
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(first == second) << "two runs with one seed ended in different states";
}

}  // namespace
}  // namespace lk
