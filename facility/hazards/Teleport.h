// A volume that carries the player smoothly to `teleportTarget` (the gas zone's entrance
// sends them back out): eased in and out over `teleportDuration`, the view left alone.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace lk {

class PuzzlesModel;

class Teleport : public Behaviour<Teleport> {
 public:
  void OnTriggerEnter(Collider& other) override;
  void inspect(Inspector& in) override;

  Sequence SmoothTeleportPlayer(ObjectRef player);

  ObjectRef teleportTarget;
  float teleportDuration = 2.f;  // seconds
  Ref<PuzzlesModel> Puzzles;
  bool DontShowText = false;     // no gas-zone warning

 private:
  static void place(Object& player, const Vec3& at);
};

}  // namespace lk
