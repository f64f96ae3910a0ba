// A hiding place: the locker's door carries it. Entering blinds every enemy at once and, after
// a quick black-out, parks the player's body in front of the locker and looks out through the
// locker's own camera; leaving reverses it. A chasing enemy close by throws the player out.
//
//   open ("LockerDoorOpen") -> entering (0.9 s) -> hidden ("LockerDoorClose") -> leaving
//   (0.9 s) -> open
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class ChildModel;
class DaysManager;
class EnemyModel;
class EnemySight;
class Fading;

class LockersManager final : public Behaviour<LockersManager> {
 public:
  static constexpr float kSwitchSeconds = 0.9f;  // the quick fade's black

  void Update() override;
  void inspect(Inspector& in) override;

  // Enter when out, leave when in.
  void FadeLocker();
  void Hide();
  void UnHide();

  bool Hiding = false;
  bool CanToggle = false;  // the desktop key may leave
  ObjectRef Player;
  ObjectRef Camera;        // the camera inside the locker
  ObjectRef unHideButton;
  ObjectRef OutLockPos;    // where the body waits (position) and faces on leaving (rotation)
  Ref<Fading> FadeScript;
  Ref<EnemySight> DorvahVision, GrandpaVision, NosVision, PelliraVision, YsmeraRaycast, Child;
  Ref<EnemyModel> Dorvah, Grandpa, YsmeraMom, Nos;
  Ref<ChildModel> ChildAI;
  Ref<DaysManager> Days;
  float DistanceToDorvah = 0.f, DistanceToGrandpa = 0.f, DistanceToPellira = 0.f, DistanceToNos = 0.f;
  std::string LockerSound = "LockerClose";

 private:
  void setEnemiesBlind(bool blind);
  void lockerSound();
  void throwOutIfChased();
};

}  // namespace lk
