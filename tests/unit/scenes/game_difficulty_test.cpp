// Scene 1 as the game builds it, started on each difficulty and in the Timed mode: which
// ammunition and syringes lie in the facility, which extra locks bar the way, whether the
// cosmic gun is there.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "setup/StoredKeys.h"
#include "tests/unit/test_frames.h"
#include "tests/unit/test_game_scene.h"
#include "tests/unit/test_prefs.h"

namespace lk {
namespace {

struct Game {
  const char* name;
  int diff;
  int pair;    // "DorvahGrandpa": 0 both, 1 the Dorvah enemy only
  bool timed;
  std::array<bool, 5> ammo;  // groups 1..5 lying about
  std::array<bool, 4> syringes;
  bool extremeLocks, rovedorLocks, cosmicGun;
};

std::ostream& operator<<(std::ostream& os, const Game& g) { return os << g.name; }

const Game kGames[] = {
    {"Easy", 0, 0, false, {1, 1, 1, 1, 1}, {1, 1, 1, 1}, false, false, true},
    {"Normal", 1, 0, false, {0, 1, 1, 1, 1}, {0, 1, 1, 1}, false, false, true},
    {"Hard", 2, 0, false, {0, 0, 1, 1, 1}, {0, 1, 1, 1}, false, false, true},
    {"Extreme", 3, 0, false, {0, 0, 0, 1, 1}, {0, 0, 1, 1}, true, false, true},
    {"Rovedor", 4, 0, false, {0, 0, 0, 0, 1}, {0, 0, 1, 1}, true, true, true},
    // Practice leaves the syringes as the facility has them: all of them.
    {"Practice", 5, 0, false, {0, 0, 0, 0, 0}, {1, 1, 1, 1}, false, false, true},
    // The stored Rovedor is ignored: the Timed mode has its own column.
    {"Timed", 4, 0, true, {0, 0, 0, 0, 0}, {0, 0, 0, 0}, true, false, false},
    // Without Grandpa there is nothing to load his shotgun with.
    {"NormalWithoutGrandpa", 1, 1, false, {0, 0, 0, 0, 0}, {0, 1, 1, 1}, false, false, true},
};

struct GameSceneDifficulty : ::testing::TestWithParam<Game> {
  GameSceneDifficulty() {
    Log::setEcho(false);
  }
  ~GameSceneDifficulty() override {
    Log::setEcho(true);
  }
  bool there(const std::string& path) {
    Object* o = world.findPath(path);
    EXPECT_NE(o, nullptr) << path;
    return o && o->activeInHierarchy();
  }

  TestPrefs prefs;
  World world;
};

TEST_P(GameSceneDifficulty, TheDifficultyDecidesTheItemsAndLocksOfTheFacility) {
  const Game& g = GetParam();
  keys::DiffData.set(g.diff);
  keys::DorvahGrandpa.set(g.pair);
  keys::TimedMode.set(g.timed ? 1 : 0);
  loadGameScene(world, kFrame);  // the setup runs as the scene starts

  for (std::size_t i = 0; i < g.ammo.size(); ++i) {
    const std::string group = "Facility/AllAmmos/AmmoGroup" + std::to_string(i + 1);
    EXPECT_EQ(there(group), g.ammo[i]) << group;
    EXPECT_EQ(there(group + "/Ammo"), g.ammo[i]) << group << ": its shells";
  }
  for (std::size_t i = 0; i < g.syringes.size(); ++i) {
    const std::string group = "Facility/Syringes/SyringesGroup" + std::to_string(i + 1);
    EXPECT_EQ(there(group), g.syringes[i]) << group;
  }
  EXPECT_EQ(there("Facility/ExtremeLocks/Plank"), g.extremeLocks);
  EXPECT_EQ(there("Facility/RovedorLocks/Plank"), g.rovedorLocks);
  EXPECT_EQ(world.find("CosmicGun") != nullptr, g.cosmicGun);
}

INSTANTIATE_TEST_SUITE_P(GameScene, GameSceneDifficulty, ::testing::ValuesIn(kGames),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lk
