// The day cycle: counts the days of a game and carries out what follows a capture. After a
// capture the screen blacks out and the player wakes on the next day with the enemies sent back,
// the doors shut and the health restored; a capture on day 5, or any capture in the Timed mode,
// shows the game over and returns to the menu. `InProgress` holds every enemy still meanwhile.
//
// Timeline from NextDay(): 0 s freeze and blood; 1.5 s black-out; 5.5 s day text and doors
// shut; 7.5 s enemies reset, black fades out, the player rises; 13.5 s control returns.
// Game over: 5.5 s wait; 10.5 s the game-over screen; 24.5 s its text and black; 28.5 s menu.
#pragma once

#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class Animator;
class AudioSource;
class Camera;
class CanvasGroup;
class Door;
class Fading;
class FollowTransform;
class HealthbarManager;
class InventoryModel;
class KnockDownModel;
class LoadPrefs;
class NosferatuModel;
class Text;

class DaysManager : public Behaviour<DaysManager> {
 public:
  static constexpr int kDoors = 22;  // Door1..Door19 single, Door20..Door22 double

  void Awake() override;
  void Update() override;
  void inspect(Inspector& in) override;

  // A capture ends the day: DaysCounter += 1, then the GoToNextDay sequence.
  void NextDay();
  // Why this day ends (which hunter, how and where the hunt began, how long it lasted): kept
  // for the day screen and written to the log.
  void ReportCapture(const std::string& why);
  void ResetAllEnemies();
  void ShutAllDoors();
  void StopPlayer();
  void StopDorvah();
  void StopGrandpa();
  void StopYsmera();
  void StopYsmeraMom();
  void StopNos();
  void StopChild();

  float DaysCounter = 1.f;
  bool InProgress = false;
  std::string CaptureReason;  // the last capture's, shown under the next day's text

  Ref<CanvasGroup> ElevatorMenu;
  ObjectRef Player;  // with MovementController and CameraLook
  Ref<HealthbarManager> HealthBar;
  // Per enemy: the capture camera's holder, the object holding its resting pose, the camera.
  ObjectRef DorvahJumpscareCamHolder, DorvahJumpscareCamHolderTrans, DorvahJumpscareCam;
  ObjectRef GrandpaJumpscareCamHolder, GrandpaJumpscareCamHolderTrans, GrandpaJumpscareCam;
  ObjectRef YsmeraJumpscareCamHolder, YsmeraJumpscareCamHolderTrans, YsmeraJumpscareCam;
  ObjectRef YsmeraMomJumpscareCamHolder, YsmeraMomJumpscareCamHolderTrans, YsmeraMomJumpscareCam;
  ObjectRef NosJumpscareCamHolder, NosJumpscareCamHolderTrans, NosJumpscareCam;
  ObjectRef GrandpaShotgun;
  ObjectRef BloodScreen, BloodFloor;
  Ref<Text> DaysText;
  Ref<Text> CaptureReasonText;
  Ref<Fading> FadeScript;
  Ref<InventoryModel> InventoryScript;
  Ref<FollowTransform> CameraFollow;
  Ref<KnockDownModel> KillEnemies;
  std::array<Ref<Door>, kDoors> Doors;  // Door1 is Doors[0]
  Ref<LoadPrefs> LoadData;
  Ref<Animator> Animations;  // the player's body
  Ref<Camera> MainCamera;
  ObjectRef Child, Nos, Dorvah, Grandpa, Ysmera, YsmeraMom;
  ObjectRef PlayerOriginalPos, PlayerUpdatePos;
  ObjectRef GameOver, GameOverText, NosGameOver;
  ObjectRef Enemies;

 private:
  Sequence GoToNextDay();
  Sequence GameOverSequence(bool timed);
  bool nosAlive() const;
  NosferatuModel* nos() const;
  const ObjectRef& wakeUpPoint() const;
  void resetCamHolder(const ObjectRef& holder, const ObjectRef& rest, const ObjectRef& cam, bool collider);
  void levelLook(float clamp);
  void setPlayerFree(bool canMove, bool canSlide);
  void setDayText();
};

}  // namespace lk
