// The coin reward of an escape: the first time an escape starts in a game, the played
// difficulty (or the Timed mode) is marked completed and its reward is added to the balance
// read when the game scene started. A second escape of the same game pays nothing.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class LoadPrefs;
class PuzzlesModel;

class Analytics : public Behaviour<Analytics> {
 public:
  void Start() override;
  void Update() override;
  void inspect(Inspector& in) override;

  Ref<PuzzlesModel> Puzzles;  // its Ending: an escape is playing
  Ref<LoadPrefs> Data;        // the difficulty flags and TimedMode
  float Coins = 0.f;          // coins; the stored balance when the scene started
  float reward = 0.f;         // coins; the scene value stays when no flag is set
  bool Active = true;         // the reward is still to be paid in this game

 private:
  void payReward();
};

}  // namespace lk
