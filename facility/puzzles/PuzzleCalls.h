// What the interaction ray asks of the puzzle manager and of the keypad: the operations its
// dispatch table names, the few messages it shows itself, the puzzle sounds it plays and the
// chair flag it sets. The puzzle manager implements PuzzleCalls next to its PuzzlesModel base
// (`class PuzzlesManager : public Behaviour<PuzzlesManager, PuzzlesModel>, public PuzzleCalls`);
// the ray finds it by a cast from the PuzzlesModel it is wired to.
#pragma once

namespace lk {

class Object;

class PuzzleCalls {
 public:
  // The messages the ray shows: it activates the object, then calls TextFadeOut.
  enum class Message { HaveAmmo, NeedShotgunText, NeedSyringeText, NeedCrowbarText };
  // Clips of the puzzle manager's audio source that the ray plays once.
  enum class Sound { LightOff, RemovePlankSound };

  virtual ~PuzzleCalls() = default;

  virtual void PlaceWheel() = 0;
  virtual void OpenGarage() = 0;
  virtual void ShutDownGas() = 0;
  virtual void OpenGarageDoor() = 0;
  // The three locked doors: implement with CheckLockedDoor (facility/LockedDoors.h).
  virtual void CheckRedDoor() = 0;
  virtual void CheckBlueDoor() = 0;
  virtual void CheckSecurityDoor() = 0;
  virtual void CheckHandle() = 0;
  virtual void CheckElectricity() = 0;
  virtual void CheckSafe() = 0;
  virtual void CheckPanel() = 0;
  virtual void CheckDoorLock() = 0;
  virtual void PlaceCosmicGun() = 0;
  virtual void BreakCosmicGun() = 0;
  virtual void CheckPanelButton() = 0;
  virtual void CheckMainDoor() = 0;
  virtual void PlaceValve() = 0;
  virtual void SecretGate() = 0;
  virtual void SomethingInsidePopUp() = 0;
  virtual void FirstFloorButtonPressed() = 0;
  virtual void SecondFloorButtonPressed() = 0;
  virtual void ThirdFloorButtonPressed() = 0;

  // Null when the scene did not wire that message.
  virtual Object* messageObject(Message message) = 0;
  virtual void playOnce(Sound sound) = 0;
  // The chair's bar is half full: `ChairMoved` becomes true.
  virtual void setChairMoved() = 0;
};

// The keypad (`Code`) as the ray presses it: "BTN_00".."BTN_09", "Submit", "Reset".
class KeypadCalls {
 public:
  virtual ~KeypadCalls() = default;
  virtual void B(int digit) = 0;
  virtual void Submit() = 0;
  virtual void Reset() = 0;
};

}  // namespace lk
