// Keeps an object in the level: once it drops below the marker "MaxPos" (or its position is no
// longer a number) it is put back at "RespawnPos" nearly at rest, with the item-fell message
// (not for the player).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class PuzzlesModel;

class Respawn : public Behaviour<Respawn> {
 public:
  void Start() override;
  void Update() override;
  void inspect(Inspector& in) override;

  Sequence SlowDown();

  static constexpr float kSettle = 0.1f;    // seconds below before it is put back
  static constexpr float kBrake = 0.1f;     // what is left of its speed
  static constexpr float kCooldown = 5.f;   // seconds the sequence lingers afterwards

  ObjectRef MaxPos, RespawnPos, GameController;  // found by name at start

 private:
  Ref<PuzzlesModel> puzzles_;
};

}  // namespace lk
