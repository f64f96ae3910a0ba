// The health bar: the Ysmera ghost and Pellira drain it while they strike, and it refills at
// the ghost's rate while neither hurts nor sees the player. The enemies decide what low health
// means. Amounts are per frame at 60 Hz and scaled by the frame time, so the game is as hard at
// 120 Hz as at 60. While an ending plays the bar is off the screen: the cutscene shows the
// world, not the player's state.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class PelliraModel;
class PuzzlesModel;
class Slider;
class YsmeraModel;

class HealthbarManager : public Behaviour<HealthbarManager> {
 public:
  static constexpr float kReferenceRate = 60.f;  // frames per second the per-frame amounts are for

  void Start() override;
  void Update() override;
  void inspect(Inspector& in) override;

  Ref<YsmeraModel> Ysmera;
  Ref<PelliraModel> YsmeraMom;
  Ref<Slider> HealthBar;     // 0..500; the day cycle refills it to 500 at every capture
  float PlayerHealth = 500.f;  // the bar's value at the start of this frame

 private:
  Ref<PuzzlesModel> puzzles_;  // for `Ending`, on the same game controller
};

}  // namespace lk
