// The train cutscene's own steps, called by its animation events: the train stops, the screen
// blacks out and clears, and the cutscene camera goes.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class Animator;
class CanvasGroup;

class TempTrain : public Behaviour<TempTrain> {
 public:
  void inspect(Inspector& in) override;

  void StopTrain();
  void FadeInBlackScreen();   // to 1 in 1 s
  void FadeOutBlackScreen();  // to 0 in 2 s
  void Destroy();

  Ref<Animator> TrainAnim;
  Ref<CanvasGroup> BlackScreen;
  ObjectRef TrainCam;
};

}  // namespace lk
