/*
 * Stopping the train starts a small timeline of delayed calls that darken the screen, clear it and
 * switch off the camera; each step can also be called alone and skips a reference that is not set.
 */
#include "facility/endings/TempTrain.h"

#include "platform/anim/Animator.h"
#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Layout.h"

namespace lk {

void TempTrain::StopTrain() {
  if (TrainAnim) TrainAnim->setEnabled(false);
  // All three delays count from this moment: darkening runs from 3 to 4 s and clearing from 4 to 6
  // s, so the camera goes just as the screen is clear.
  invoke("FadeInBlackScreen", 3.f, [this] { FadeInBlackScreen(); });
  invoke("FadeOutBlackScreen", 4.f, [this] { FadeOutBlackScreen(); });
  invoke("Destroy", 6.f, [this] { Destroy(); });
}

void TempTrain::FadeInBlackScreen() {
  if (BlackScreen) world().service<Tween>().fadeAlpha(*BlackScreen, 1.f, 1.f);
}

void TempTrain::FadeOutBlackScreen() {
  if (BlackScreen) world().service<Tween>().fadeAlpha(*BlackScreen, 0.f, 2.f);
}

void TempTrain::Destroy() {
  if (TrainCam) TrainCam->setActive(false);
}

void TempTrain::inspect(Inspector& in) {
  in.field("TrainAnim", TrainAnim);
  in.field("BlackScreen", BlackScreen);
  in.field("TrainCam", TrainCam);
  in.op("StopTrain", [this] { StopTrain(); });
  in.op("FadeInBlackScreen", [this] { FadeInBlackScreen(); });
  in.op("FadeOutBlackScreen", [this] { FadeOutBlackScreen(); });
  in.op("Destroy", [this] { Destroy(); });
}

}  // namespace lk
