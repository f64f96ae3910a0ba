/*
 * Runs the station timer as two countdowns stepped by Update(): one until the train arrives, then
 * one until it leaves. The flags isCountingDown and trainLeavingCountdown pick the phase, and the
 * first takes precedence while both are set. Arrival opens the doors, switches the edge collider
 * off and starts a delayed sequence that switches it back on; departure reverses doors and
 * collider at once. Unset references are skipped, so the timing runs without them.
 */
#include "facility/endings/Countdown.h"

#include <cmath>
#include <cstdio>

#include "platform/anim/Animator.h"
#include "platform/core/Inspector.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/ui/Graphics.h"

namespace lk {

void Countdown::Start() { StartCountdown(); }

void Countdown::StartCountdown() {
  countdownTime = world().random().range(30.f, 60.f);
  isCountingDown = true;
  trainLeavingCountdown = false;
}

void Countdown::Update() {
  const float dt = world().time().deltaTime;
  // The TrainComing clip built in buildTrainSet() also lasts 10 s, so the car reaches the platform
  // as the countdown runs out.
  if (isCountingDown) {
    // Repeats every frame of the last 10 s: the animator keeps the state it is in.
    if (countdownTime <= 10.f) TrainComing();
    if (countdownTime > 0.f) {
      countdownTime -= dt;
      UpdateTimerText(countdownTime);
    } else {
      // Clearing the flag ends this phase, so the arrival steps run once per countdown.
      isCountingDown = false;
      TrainArrived = true;
      if (ColliderTrain) ColliderTrain->setActive(false);
      startSequence("ReturnCollider", ReturnCollider());
      countdownTime = 0.f;
      UpdateTimerText(0.f);
      trainLeavingCountdown = true;
    }
    if (TrainArrived) {
      if (TrainDoors1) TrainDoors1->play("Open", 0, 0.f);
      if (TrainDoors2) TrainDoors2->play("Open", 0, 0.f);
    }
  } else if (trainLeavingCountdown) {
    if (trainLeaveTime > 0.f) {
      // Counts the field itself down, so the configured wait is used up as it runs.
      trainLeaveTime -= dt;
      UpdateTimerText(trainLeaveTime);
    } else {
      trainLeavingCountdown = false;
      trainLeaveTime = 0.f;
      UpdateTimerText(0.f);
      TrainLeaves();
    }
  }
}

void Countdown::TrainComing() {
  logInfo("The train is coming!");
  if (Train) Train->play("TrainComing");
}

void Countdown::TrainLeaves() {
  logInfo("The train is leaving!");
  if (Train) Train->play("TrainLeaving");
  if (TrainDoors1) TrainDoors1->play("Close", 0, 0.f);
  if (TrainDoors2) TrainDoors2->play("Close", 0, 0.f);
  if (ColliderTrain) ColliderTrain->setActive(true);
}

std::string Countdown::format(float seconds) {
  const int minutes = static_cast<int>(std::floor(seconds / 60.f));
  // Rounding down keeps 59.9 s at "00:59" instead of "00:60".
  const int secs = static_cast<int>(std::floor(std::fmod(seconds, 60.f)));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, secs);
  return buf;
}

void Countdown::UpdateTimerText(float time) {
  if (timerText) timerText->text = format(time);
}

Sequence Countdown::ReturnCollider() {
  // Counted from arrival: with the default 60 s wait, TrainLeaves() has already restored the
  // collider by then.
  co_await wait(120.f);
  if (ColliderTrain) ColliderTrain->setActive(true);
}

void Countdown::inspect(Inspector& in) {
  in.field("timerText", timerText);
  in.field("countdownTime", countdownTime);
  in.field("isCountingDown", isCountingDown);
  in.field("TrainArrived", TrainArrived);
  in.field("trainLeavingCountdown", trainLeavingCountdown);
  in.field("trainLeaveTime", trainLeaveTime);
  in.field("TrainDoors1", TrainDoors1);
  in.field("TrainDoors2", TrainDoors2);
  in.field("Train", Train);
  in.field("ColliderTrain", ColliderTrain);
  in.op("StartCountdown", [this] { StartCountdown(); });
  in.op("StartTrainLeavingCountdown", [this] { StartTrainLeavingCountdown(); });
  in.op("TrainComing", [this] { TrainComing(); });
  in.op("TrainLeaves", [this] { TrainLeaves(); });
}

}  // namespace lk
