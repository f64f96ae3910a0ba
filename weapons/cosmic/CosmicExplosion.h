// The cosmic gun's blast: whatever enters its volume in its first tenth of a second is hit.
// Enemies are knocked down, the Child is killed, an attacking ghost is driven off, planks fall
// loose, and a player caught in it is taken as if by an enemy (a day is lost).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class DaysManager;
class EnemyModel;
class KillDorvah;
class YsmeraAI;

class CosmicExplosion : public Behaviour<CosmicExplosion> {
 public:
  static constexpr float kOpenSeconds = 0.1f;  // the volume's life

  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  void inspect(Inspector& in) override;

  // Its volume closes (0.1 s after an entry).
  void CloseVolume();

  // Found at creation by name.
  ObjectRef GameManager;         // "GameController"
  ObjectRef Child;               // "Child"
  ObjectRef JumpscareCamHolder;  // "YsmeraJumpscareCamHolder": the view the caught player sees
  ObjectRef MainCam;             // "MainCamera"
  ObjectRef Player;              // "Player"
  ObjectRef Ysmera;              // "YsmeraParent"

 private:
  void catchPlayer();

  Ref<KillDorvah> kill_;
  Ref<DaysManager> days_;
};

}  // namespace lk
