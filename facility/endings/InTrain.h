// The volume inside the train: the player who steps in has boarded; the puzzle manager sees
// `PlayerInTrain` and starts the train escape, and 2 s later the player stands at the station
// spot the cutscene expects.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class InTrain : public Behaviour<InTrain> {
 public:
  void OnTriggerEnter(Collider& other) override;
  void inspect(Inspector& in) override;

  void TeleportPlayerFromEnding();

  bool PlayerInTrain = false;
  ObjectRef Player;
  ObjectRef StationPos;
};

}  // namespace lk
