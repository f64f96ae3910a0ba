// Pellira: the shared hunter, blind until the second stage; then she patrols, runs to dropped
// items and chases, but strikes instead of catching: each strike costs the player
// `HealthDecreaseRate` health and shows her blood screen, at most one every 4 s, and only a
// strike on a player already that low is a capture. She does not track, lays no traps and
// walks through planks as if they were not there.
#pragma once

#include "enemies/brain/EnemyBrain.h"

namespace lk {

class Fading;
class HealthbarManager;

class YsmeraMomAI : public Behaviour<YsmeraMomAI, EnemyBrainOf<PelliraModel>> {
 public:
  static constexpr float kStrikeEvery = 4.f;  // seconds from a strike until she may strike again
  static constexpr float kNoiseReach = 5.f;   // metres: she stops farther from a noise

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider&) override {}  // no planks
  void inspect(Inspector& in) override;

  // She may strike again (4 s after each strike).
  void Attack();
  // Voice1 off, also while she chases.
  void RandomVoice() override;
  void CanTrack() override {}

  bool Check = true;      // her eyes open as soon as the second stage begins
  bool CanAttack = true;  // a strike may start
  Ref<HealthbarManager> Health;
  Ref<Fading> FadeScript;  // the blood screens
  ObjectRef Voice1;        // active while she chases and sees the player
  ObjectRef Animation;     // held for the scene; nothing reads it

 protected:
  void onReset() override;
  bool drawsVoiceAtStart() const override { return false; }
  void playCaptureSound() override;  // the capture camera's own source

 private:
  void openEyesAtSecondStage();
  void closedEyesGoToFirstPoint();
  void decideChaseAndStrike();
  void strike();
  bool stopped() const;
};

}  // namespace lk
