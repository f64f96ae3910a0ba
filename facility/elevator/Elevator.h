// The elevator on the player: three stacked cabins, one per floor, each with doors, a call
// button and a floor indicator. A ride is no moving car: the player (and every item lying in
// any cabin) glides from one cabin to another while the panel is closed. The call buttons
// bring the elevator to a floor once the folding chair is out of the way (the generator runs,
// in the Timed mode).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace lk {

class Animator;
class AudioSource;
class Button;
class CanvasGroup;
class ElevatorItemsHolder;
class MovementController;
class PuzzlesManager;
class Text;

// One floor's spots: the rider's arrival pose inside the cabin and the cancel pose outside it.
struct FloorData {
  ObjectRef playerLocation;
  ObjectRef cancelLocation;
};

class Elevator : public Behaviour<Elevator> {
 public:
  static constexpr float kCallDelay = 3.f;    // seconds from a call or a submit to the doors
  static constexpr float kMoveSeconds = 0.5f;  // the glide between cabins
  static constexpr float kFadeSeconds = 1.f;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void inspect(Inspector& in) override;

  // --- the panel's buttons
  void UpFloor();
  void DownFloor();
  void Submit();
  void Cancel();

  // --- the ride
  void CallElevator(int floor);
  void CallElevatorWithDelay();
  void OpenCurrentFloorDoors();
  void TeleportPlayer();
  void PlayerCancelled();
  void TeleportItems(const Vec3& position, const Quat& rotation);
  Sequence SmoothTeleport(Vec3 position, Quat rotation);
  void Clear();

  // --- the panel
  void FadeInPanel();
  void FadeOutPanel();
  void FadeInButtons();
  void FadeOutButtons();

  // --- the call buttons (through the puzzle manager, from the interaction ray)
  void FirstFloorButtonPressed() { callButton(1); }
  void SecondFloorButtonPressed() { callButton(2); }
  void ThirdFloorButtonPressed() { callButton(3); }

  bool Teleporting = false;
  bool CancelBool = false;
  int currentFloorTeller2 = 1;  // where it stands: doors open there, indicators show it
  int currentFloorTeller = 1;   // where it was last called or sent
  int currentFloor = 1;         // chosen on the panel
  int realcurrentFloor = 1;     // the cabin the player last stepped into

  ObjectRef ElevatorButton1, ElevatorButton2, ElevatorButton3;
  Ref<CanvasGroup> Panel, Buttons;
  Ref<Button> UpButton, DownButton, SubmitButton, CancelButton;
  Ref<MovementController> Player;
  Ref<ElevatorItemsHolder> elevatorTriggerHandler1, elevatorTriggerHandler2, elevatorTriggerHandler3;
  Ref<Text> Floor_Num;
  Ref<Text> ElevatorFloorTeller1, ElevatorFloorTeller2, ElevatorFloorTeller3;
  Ref<Animator> Door1, Door2, Door3;
  Ref<AudioSource> Sound;
  std::string ElevatorSound = "ElevatorHum";         // clip names
  std::string ElevatorButtonSound = "ButtonClick";
  std::string DoorSound = "ElevatorDoors";  // on each door's own source, when it starts to move
  std::vector<FloorData> floors;  // index 0 is floor 1

  // The puzzle manager: `ChairMoved`, the two messages, and the Timed-mode manager behind it.
  Ref<PuzzlesManager> Puzzles;
  Ref<AudioSource> PlayerAudio;  // the player's own source, for the call buttons' click

 private:
  void shutForCapture();
  void showFloors();
  void panelLocks();
  void driveDoors();
  void tagCallButtons();
  void callButton(int floor);
  bool generatorFixed() const;
  void playOnce(AudioSource* source, const std::string& clip);
  void fade(CanvasGroup* group, float to);
  void placePlayer(const Vec3& position, const Quat& rotation);
  static bool parseFloor(const std::string& text, int& out);

};

}  // namespace lk
