// Nosferatu: the shared hunter that sleeps until `Alive` (in a normal game the secret ending wakes
// him, every later day `EnableNos()`; in the Timed mode he is up from the start and is told
// where the player is every 120 s). He hears falling things but not dropped items, tracks the
// last known position, turns to a player who looks at him twice as fast as the others, lays no
// traps and takes no ending pose.
#pragma once

#include "enemies/brain/EnemyBrain.h"

namespace lk {

class NosferatuAI : public Behaviour<NosferatuAI, EnemyBrainOf<NosferatuModel>> {
 public:
  static constexpr float kTipSeconds = 60.f;  // Timed mode: the first tip, then every 2 x this

  void Start() override;
  void Update() override;
  void inspect(Inspector& in) override;

  void EnableNos() override;
  // No pose at the exits.
  void EndingState() override {}
  // 0, 1, 3, 5: Voice1; 2, 4, 6, 7: Voice2; nothing while chasing.
  void RandomVoice() override;

  ObjectRef Voice1, Voice2;
  ObjectRef SeeSound;   // active while he chases and sees the player
  ObjectRef Animation;  // held for the scene; nothing reads it

 protected:
  void onReset() override;
  bool drawsVoiceAtStart() const override { return false; }

 private:
  void decideChaseSeeing();
  void chaseWithoutDetector();
  void trackTheTracker();
  Sequence Loop();

  bool trackedLastFrame_ = false;
};

}  // namespace lk
