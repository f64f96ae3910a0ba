// The completion reward: the key and the coins of the played difficulty or the Timed mode,
// paid at the first escape of a game and never again in it.
#include <gtest/gtest.h>

#include <string>

#include "facility/interaction/InteractModel.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "setup/LoadPrefs.h"
#include "setup/StoredKeys.h"
#include "store/rewards/Analytics.h"
#include "tests/unit/test_frames.h"

namespace lk {
namespace {

// Plays the reward component against a puzzle model whose only active part is its Ending flag. The
// fixture puts the mode flags, the puzzles and the reward component on one game controller and
// runs half a second, in which the starting balance is taken. An escape then raises Ending and
// steps one frame, and the tests read the result from the preferences, the log and the component's
// Active flag. Coins and flags must be set before the start.
class Escapes : public Behaviour<Escapes, PuzzlesModel> {
 public:
  void TextFadeOut() override {}
  void ItemFellPopUp() override {}
  void EnterGasZone() override {}
};

struct RewardFixture {
  Prefs prefs;
  World w;
  LoadPrefs* data = nullptr;
  Escapes* puzzles = nullptr;
  Analytics* analytics = nullptr;

  RewardFixture() {
    Log::setEcho(false);
    // The store must be current before the world starts, since the keys are read and written
    // through it. It is detached in the destructor's body, before the world member is destroyed.
    Prefs::setCurrent(&prefs);
  }
  ~RewardFixture() {
    Prefs::setCurrent(nullptr);
    Log::setEcho(true);
  }
  // The game scene's start with `flag` set, as the game setup would leave it.
  void start(bool LoadPrefs::*flag) {
    Object& gc = w.create("GameController");
    data = &gc.add<LoadPrefs>();
    data->setEnabled(false);  // only its flags take part here
    // A pointer to member lets one fixture start any mode; a null pointer leaves all the flags as
    // they were.
    if (flag) data->*flag = true;
    puzzles = &gc.add<Escapes>();
    analytics = &gc.add<Analytics>();
    analytics->Puzzles = puzzles;
    analytics->Data = data;
    run(w, 0.5f);
  }
  void escape() {
    puzzles->Ending = true;
    run(w, kFrame);
  }
};

struct Row {
  const char* name;
  bool LoadPrefs::*flag;
  // The one completion key that may read 1 after the escape. It is compared by address with the
  // list below, so both must point at the same key objects.
  const keys::IntKey* key;
  const char* line;
  float reward;
};

const keys::IntKey* const kAllCompletions[] = {&keys::PracticeCompleted, &keys::EasyCompleted,
                                               &keys::NormalCompleted,   &keys::HardCompleted,
                                               &keys::ExtremeCompleted,  &keys::RovedorCompleted,
                                               &keys::TimedModeCompleted};

TEST(Rewards, TheFirstEscapePaysThePlayedDifficultysRewardAndMarksItCompleted) {
  const Row rows[] = {
      {"Practice", &LoadPrefs::Practice, &keys::PracticeCompleted, "PracticeModeCompleted!", 500.f},
      {"Easy", &LoadPrefs::Easy, &keys::EasyCompleted, "EasyModeCompleted!", 1000.f},
      {"Normal", &LoadPrefs::Normal, &keys::NormalCompleted, "NormalModeCompleted!", 1500.f},
      {"Hard", &LoadPrefs::Hard, &keys::HardCompleted, "HardModeCompleted!", 2000.f},
      {"Extreme", &LoadPrefs::Extreme, &keys::ExtremeCompleted, "ExtremeModeCompleted!", 3500.f},
      {"Rovedor", &LoadPrefs::Impossible, &keys::RovedorCompleted, "RovedorModeCompleted!", 5000.f},
      {"Timed", &LoadPrefs::TimedMode, &keys::TimedModeCompleted, "TimedModeCompleted", 5000.f},
  };
  for (const Row& r : rows) {
    RewardFixture f;
    keys::Coins.set(1200.f);
    f.start(r.flag);
    keys::Coins.set(99.f);  // what the menu might write later does not count: the start's balance does
    EXPECT_FLOAT_EQ(keys::Coins.get(), 99.f) << r.name << ": nothing before the escape";
    Log::clear();
    f.escape();
    // The 99 written after the start is overwritten, not added to: Practice ends at 1200 + 500 =
    // 1700, not at 599.
    EXPECT_FLOAT_EQ(keys::Coins.get(), 1200.f + r.reward) << r.name;
    for (const keys::IntKey* k : kAllCompletions) EXPECT_EQ(k->get(), k == r.key ? 1 : 0) << r.name << " " << k->name;
    EXPECT_TRUE(Log::contains(r.line)) << r.name;
    EXPECT_FALSE(f.analytics->Active) << r.name;
  }
}

TEST(Rewards, ASecondEscapeInTheSameGamePaysNothing) {
  RewardFixture f;
  keys::Coins.set(300.f);
  f.start(&LoadPrefs::Normal);
  f.escape();
  ASSERT_FLOAT_EQ(keys::Coins.get(), 1800.f);
  // The ambulance after the first stage's escape.
  f.puzzles->Ending = false;
  run(f.w, 1.f);
  // Setting the key back to 0 makes a second marking visible; left at 1, a repeated write would go
  // unnoticed. The coins show the same, staying at 300 + 1500 = 1800.
  keys::NormalCompleted.set(0);
  f.escape();
  run(f.w, 1.f);
  EXPECT_FLOAT_EQ(keys::Coins.get(), 1800.f);
  EXPECT_EQ(keys::NormalCompleted.get(), 0);
}

TEST(Rewards, NoEscapeNoReward) {
  RewardFixture f;
  keys::Coins.set(300.f);
  f.start(&LoadPrefs::Hard);
  run(f.w, 5.f);
  EXPECT_FLOAT_EQ(keys::Coins.get(), 300.f);
  EXPECT_EQ(keys::HardCompleted.get(), 0);
  // The component stays active until it pays, so a later escape in this game would still be
  // rewarded.
  EXPECT_TRUE(f.analytics->Active);
}

}  // namespace
}  // namespace lk
