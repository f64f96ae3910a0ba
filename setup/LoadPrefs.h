// The game setup: when the game scene starts, turns the stored settings into a configured game
// (which enemies take part, how fast they chase, how long a knock-down lasts, which ammunition
// and syringes lie about, which extra locks are in place, fog, music, the debug console). Each
// frame it keeps the sensitivity and music stored, and on Hard, Extreme and Rovedor it speeds
// up the animations of enemies on the hunt.
#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class Animator;
class DaysManager;
class EnemyModel;
class KnockDownModel;
class LookAtTarget;
class MovementController;
class Slider;
class Toggle;
struct DifficultyColumn;

class LoadPrefs : public Behaviour<LoadPrefs> {
 public:
  void Start() override;
  void Update() override;
  void inspect(Inspector& in) override;

  // Copies DefaultKillTimer into the four running knock-down timers (1 s after a normal start).
  void ApplyTimer();

  bool DorvahExist = false, GrandpaExist = false, YsmeraExist = false, YsmeraMomExist = false,
       YsmeraChildExist = false;
  bool Easy = false, Normal = false, Hard = false, Extreme = false, Impossible = false, Practice = false;
  bool HighQuality = false, MediumQuality = false, LowQuality = false;
  bool Music = false, Darker = false, Developer = false, Tester = false, TimedMode = false;
  bool Inf = false;  // present, never set here
  float SensitivitySliderValue = 3.f;  // the scene value is the default sensitivity

  ObjectRef AllAmmos, MotionSensors, DebugConsole, FPSText, ExtremeLocks, RovedorLocks;
  Ref<MovementController> Player;
  ObjectRef Dorvah, Grandpa, Ysmera, YsmeraMom, Nosferatu, Baby;
  ObjectRef GameMusic, Day1Text, CosmicGun;
  // Per enemy and difficulty: Easy, Normal, Hard, Extreme, Impossible.
  std::array<ObjectRef, 5> DorvahGone, GrandpaGone, PelliraGone, NosGone;
  std::array<ObjectRef, 5> AmmoGroups;      // AmmoGroup1..5
  std::array<ObjectRef, 4> SyringesGroups;  // SyringesGroup1..4
  Ref<Slider> SensitivitySlider;
  Ref<Toggle> MusicToggle;
  Ref<Animator> DorvahAnim, GrandpaAnim, YsmeraMomAnim, NosAnim, BabyAnim;
  Ref<KnockDownModel> EnemiesKill;
  Ref<DaysManager> Days;
  Ref<LookAtTarget> PlayerLookAtYsmera, GrandpaLookAtPlayer;

 private:
  void timedBranch();
  void normalBranch();
  void applyColumn(const DifficultyColumn& column);
  void speedUpAnimations();
};

}  // namespace lk
