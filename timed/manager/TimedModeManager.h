// The Timed mode (`TimedModeManager`): the countdown whose last two minutes open the exit, the
// generator that breaks at random and freezes the countdown until it is repaired, the fog
// closing in and the enemies' speed ramp. In a normal game it only reports the generator as
// working, which the elevator needs.
#pragma once

#include <array>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class Animator;
class ChaseMusicModel;
class ElectricityTrigger;
class EnemyModel;
class Material;
class PelliraModel;
class PuzzlesManager;
class Text;
class YsmeraModel;

class TimedModeManager : public Behaviour<TimedModeManager> {
 public:
  void Start() override;
  void Update() override;
  void inspect(Inspector& in) override;

  // The interaction ray's click on "FixGeneratorButton".
  void RepairGenerator();
  void GeneratorBroken();
  void OnTimerEnd();
  void OnPlayerLose();
  void LoadMenu();
  void FrLoadIt();
  Sequence StartUp();
  Sequence FogIncrease();
  Sequence FixGenerator();

  bool timedMode() const { return timedMode_; }
  bool PauseTimer() const { return PauseTimer_; }

  // The ramp's starting values and steps, every 60 s (metres per second; health per frame).
  struct Ramp {
    float walkSpeed = 1.5f, chaseSpeed = 1.5f, ghostWalkSpeed = 0.3f, ghostHealthDecrease = 1.f,
          pelliraHealthDecrease = 100.f;
    void step() {
      walkSpeed += 0.3f;
      chaseSpeed += 0.5f;
      ghostWalkSpeed += 0.7f;
      ghostHealthDecrease += 0.3f;
      pelliraHealthDecrease += 30.f;
    }
  };
  static constexpr float kEndPhase = 120.f;       // seconds left when the exit opens
  static constexpr float kLastBreakdown = 130.f;  // a repair with less left is final
  static constexpr float kFogStart = 50.f, kFogEnd = 7.f;  // metres

  Ref<Text> timerText, GeneratorTimerText, GeneratorTimerText2;
  bool GeneratorFixed = false;
  bool TenMinsDone = false;
  float randomWaitTime = 0.f;    // seconds until the next breakdown, last drawn
  float timeRemaining = 600.f;   // seconds left on the countdown
  ObjectRef FixButton;           // "FixGeneratorButton", with the hum's audio source
  std::shared_ptr<Material> ButtonMaterial;
  ObjectRef Screen, TimedModeScreen, VideoScreen, FixGeneratorScreens, GeneratorLocation, Repaired;
  ObjectRef HeadToExitText, EscapeTrigger, MainDoorIndicator, FinalChaos, TimedModeEndScreen;
  ObjectRef Dorvah, Grandpa, Ysmera, YsmeraMom, Nosferatu, Baby;
  Ref<PuzzlesManager> Puzzles;
  Ref<ChaseMusicModel> Chase;
  Ref<ElectricityTrigger> ShockScript;

 private:
  void UpdateTimer(float dt);
  void applyRamp();
  void setActive(const ObjectRef& o, bool on);
  void buttonColor(bool green);
  void hum(bool on);
  void fadeOutAll(bool on);

  bool timedMode_ = false;
  bool PauseTimer_ = false;
  bool Enough = false;
  int breakdownDraw_ = 0;  // counts the FixGenerator runs
  Ramp ramp_;
};

}  // namespace lk
