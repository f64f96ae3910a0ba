// The train station's timer (`Countdown`): disabled until the train is called; then the train
// arrives after 30 to 60 s, opens its doors, waits `trainLeaveTime` and leaves, with or
// without the player. The platform edge's collider is away while the train stands there.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class Animator;
class Text;

class Countdown : public Behaviour<Countdown> {
 public:
  void Start() override;
  void Update() override;
  void inspect(Inspector& in) override;

  void StartCountdown();
  void StartTrainLeavingCountdown() { trainLeavingCountdown = true; }
  void TrainComing();
  void TrainLeaves();
  void UpdateTimerText(float time);
  Sequence ReturnCollider();

  // "mm:ss" of whole minutes and seconds: 75.6 s is "01:15".
  static std::string format(float seconds);

  Ref<Text> timerText;
  float countdownTime = 0.f;   // seconds until the train arrives
  bool isCountingDown = false;
  bool TrainArrived = false;
  bool trainLeavingCountdown = false;
  float trainLeaveTime = 60.f;  // seconds the train waits at the station
  Ref<Animator> TrainDoors1, TrainDoors2, Train;
  ObjectRef ColliderTrain;
};

}  // namespace lk
