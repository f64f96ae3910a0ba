/*
 * Pays the coins for an escape and marks the played mode as completed. Start reads the balance,
 * Update waits for the puzzles' Ending, and payReward then stores the result and clears Active so
 * that later frames do not pay again.
 */
#include "store/rewards/Analytics.h"

#include "facility/interaction/InteractModel.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "setup/LoadPrefs.h"
#include "setup/StoredKeys.h"

namespace lk {

namespace {

// The flag is a pointer to member, so one loop can test a different LoadPrefs field for each row.
struct RewardRow {
  bool LoadPrefs::*flag;
  const keys::IntKey& key;
  const char* line;
  float reward;  // coins
};

// Tested in this order; the setup sets at most one of them.
const RewardRow kRewards[] = {
    {&LoadPrefs::Practice, keys::PracticeCompleted, "PracticeModeCompleted!", 500.f},
    {&LoadPrefs::Easy, keys::EasyCompleted, "EasyModeCompleted!", 1000.f},
    {&LoadPrefs::Normal, keys::NormalCompleted, "NormalModeCompleted!", 1500.f},
    {&LoadPrefs::Hard, keys::HardCompleted, "HardModeCompleted!", 2000.f},
    {&LoadPrefs::Extreme, keys::ExtremeCompleted, "ExtremeModeCompleted!", 3500.f},
    {&LoadPrefs::Impossible, keys::RovedorCompleted, "RovedorModeCompleted!", 5000.f},
    {&LoadPrefs::TimedMode, keys::TimedModeCompleted, "TimedModeCompleted", 5000.f},
};

}  // namespace

void Analytics::Start() { Coins = keys::Coins.get(); }

void Analytics::Update() {
  if (!Active || !Puzzles || !Puzzles->Ending) return;
  payReward();
}

void Analytics::payReward() {
  if (Data)
    for (const RewardRow& row : kRewards)  // 1
      if ((*Data).*row.flag) {
        row.key.set(1);
        logInfo(row.line);
        reward = row.reward;
      }
  // The base is the balance from Start: 1200 coins then and an Easy escape store 2200. With no
  // flag set, the reward from the scene is added instead.
  keys::Coins.set(Coins + reward);  // 2
  Prefs::current().save();          // 3
  Active = false;                   // 4
}

void Analytics::inspect(Inspector& in) {
  in.field("Puzzles", Puzzles);
  in.field("Data", Data);
  in.field("Coins", Coins);
  in.field("reward", reward);
  in.field("Active", Active);
}

}  // namespace lk
