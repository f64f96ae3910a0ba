// The facility's memory of the escape: one flag per solved step, the operations the
// interaction ray calls when an item is used on a puzzle object, the message pop-ups that say
// what is missing (one at a time, by priority, on a shared 3 s timer), the gas, the control
// panel's lights, the start-up of a normal or a Timed-mode game, and the endings: the door and
// train escapes with their cutscenes, the secret ending and the second stage, the ambulance.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "facility/interaction/InteractModel.h"
#include "facility/interaction/Linked.h"
#include "facility/puzzles/PuzzleCalls.h"
#include "platform/core/Handle.h"

namespace lk {

class AdsModel;
class Animator;
class AudioSource;
class CanvasGroup;
class Code;
class ControlRoom;
class Countdown;
class DaysManager;
class DoorManager;
class Elevator;
class ElectricityTrigger;
class Fading;
class InTrain;
class Inventory;
class KnockDownModel;
class LoadPrefs;
class Material;
class MeshRenderer;
class MovementController;
class Switch;
class TimedModeManager;

class PuzzlesManager : public Behaviour<PuzzlesManager, PuzzlesModel>, public PuzzleCalls {
 public:
  static constexpr int kMessages = 27;

  void Start() override;
  void Update() override;
  void inspect(Inspector& in) override;

  // --- puzzle operations (the ray's clicks)
  void CheckHandle() override;
  void CheckElectricity() override;
  void CheckSafe() override;
  void CheckPanel() override;
  void CheckPanelButton() override;
  void CheckDoorLock() override;
  void OpenGarage() override;
  void OpenGarageDoor() override;
  void PlaceWheel() override;
  void PlaceCosmicGun() override;
  void BreakCosmicGun() override;
  void PlaceValve() override;
  void ShutDownGas() override;
  void SecretGate() override;
  void CheckMainDoor() override;
  void CheckAmbulance();
  void CheckRedDoor() override;
  void CheckBlueDoor() override;
  void CheckSecurityDoor() override;
  // The elevator's call buttons: handed to the elevator when the scene has one.
  void FirstFloorButtonPressed() override;
  void SecondFloorButtonPressed() override;
  void ThirdFloorButtonPressed() override;

  // --- messages
  void TextFadeOut() override;
  void FadeOut();
  void NoText();
  void DeactivateAll();
  void ItemFellPopUp() override;
  void SomethingInsidePopUp() override;
  void EnterGasZone() override;

  // --- gas
  void EnableGas();
  void DisableGas();

  // --- endings
  Sequence GoToEnding();
  Sequence TrainEscape();
  Sequence SecretEnding();
  Sequence TheEnd();
  void StopEverything();
  void SkipSecretEnding();
  void AmbulanceEnding();
  void AmbulanceEndingScene();
  void ResetBasics();
  void DestroyEverything();
  void ResetScreen();
  void NoEnd();

  // --- what the ray asks besides the operations
  Object* messageObject(Message message) override;
  void playOnce(Sound sound) override;
  void setChairMoved() override { ChairMoved = true; }

  // The message objects in priority order (the first active one wins).
  std::array<ObjectRef*, kMessages> messages();
  // Plays a clip of `Audio` once, by its field's clip name.
  void play(const std::string& clip);

  // --- progress (only ever false -> true during a game, the ending flags excepted)
  bool ChairMoved = false, DoorElectricityIsOff = false, ControlRoomUnlocked = false,
       PanelKeyPlaced = false, SafeOpened = false, RedDoorOpened = false, BlueDoorOpened = false,
       SecurityLockRemoved = false, HandwheelPlaced = false, LockRemoved = false, GarageOpened = false,
       CarWheelPlaced = false, GasOff = false, CosmicGunBroken = false, DeliveringTrain = false;
  // (Stage2, DoorEnd and TrainEnd are the base's: the enemies read them.)
  bool AmbulanceEnd = false, CanSkipCutscene = false, ReduceTrainSound = false, ReduceDoorSound = false;
  // Test switches: nothing in the game sets them.
  bool EscapeByDoor = false, EscapeByAmbulance = false;
  bool Count = false;     // a message is showing
  float TextTimer = 3.f;  // seconds left on the message timer

  // --- the messages (WarnMessage, WarnMessage2 are the base's)
  ObjectRef Beware, HaveAmmo, NeedShotgunText, NeedSyringeText, NeedCrowbarText, CantEscapeYet,
      NeedWirecuttersText, NeedRemoteText, NeedRedText, NeedPanelKeyText, NeedKeyText, NeedHandwheelText,
      NeedBlueText, DoesntworkText, NeedAmbulanceKeyText, NeedCarWheelText, NeedSafeKeyText,
      NeedPadlockKeyText, GasZoneWarning, NeedGasValveText, CanBreakSomethingText, SomethingInsideText,
      ItemFellText, ElevatorStuckText, FixGeneratorFirst;

  // --- puzzle objects
  ObjectRef HandlePlace, PlacedHandle;
  Ref<Animator> MetalDoor;
  ObjectRef CuttedWire, Sparks, DoorSparks, PanelSparks;
  Ref<MeshRenderer> ElectricityBox;
  Ref<Animator> Safe;
  ObjectRef PlacedSafeKey, PanelKeyPlace, PlacedPanelKey;
  Ref<MeshRenderer> TrainKeyPlace;
  ObjectRef CTRL_CRT;
  Ref<Animator> PanelButton;
  Ref<MeshRenderer> TrainButtton;
  ObjectRef Timer;
  Ref<Countdown> TrainCoundown;
  ObjectRef DoorLock, GarageLock, GarageDoorHandle, GarageDoor;  // GarageDoor: an Animation
  ObjectRef CarWheelPlace, PlacedCarWheel;
  ObjectRef CosmicGunPlace, PlacedCosmicGun, BrokenCosmicGun, BreakEffects, BreakCosmicGunButton;
  ObjectRef ValvePlace;
  Ref<Animator> GasValve;
  ObjectRef GasZoneEntrance;
  std::array<ObjectRef, 5> Gas;  // Gas1..Gas5
  Ref<AudioSource> GasSound;
  Ref<Animator> LeverAnim, SecretGateAnim;
  ObjectRef ElevatorTriggers, ElevatorPowerSigns;
  ObjectRef NosRagdoll, PlankGroup1, BlueLock, SecurityLock;
  Ref<DoorManager> RedDoor, BlueDoor, SecurityDoor;

  // --- materials (shared with the renderers that show them)
  std::shared_ptr<Material> PanelMat, PanelMat2, PanelMat3, TimedModeIndicator;

  // --- audio: clip names
  Ref<AudioSource> Audio;
  std::string StartCarSound = "AmbulanceEngine", LockedDoorSound = "DoorLocked", RemovePlankSound = "PlankRemove",
              ButtonPress = "ButtonClick", PlaceSound = "Place", StationOn = "StationOn", LightOff = "LightOff",
              CorrectSound = "CorrectChime", CutWireSound = "WireCut", HandwheelSound = "Handwheel",
              DoorSound = "MetalDoorOpen", Run = "Run";
  Ref<AudioSource> TrainAudio;

  // --- references
  Ref<Code> CodeManager;  // the keypad
  Ref<Inventory> InventoryManager;
  Ref<ControlRoom> ControlRoomManager;
  Ref<lk::Elevator> Elevator;  // the call buttons' receiver
  Ref<Switch> Switch1, Switch2, Switch3, Switch4;
  Ref<ElectricityTrigger> ShockScript;
  Ref<Fading> FadeScript;
  Ref<MovementController> Player;
  Ref<TimedModeManager> TimedModeController;
  Ref<AdsModel> Ads;

  // --- endings
  ObjectRef SkipButton, Timeline, TrainEscapeCam, TrainEscapeCam2, DoorEscapeCam, SecretEndingCamera;
  ObjectRef Train, TrainUpdateScene, TempDoorEnding, DoorEnding, SecretEndingPlace, NosSecretEnd, YsmeraSecretEnd;
  ObjectRef TheEndText, NoEscapeDoor, MainDoor;
  ObjectRef DorvahVoices, GrandpaVoices, YsmeraMomVoices;
  Ref<Animator> Ambulance;
  ObjectRef AmbulanceCam, StartButton;
  Ref<CanvasGroup> UnhideButton;
  ObjectRef AmbulanceEnding_Map, AmbulanceEnding_Canvas, AmbulanceEnding_TimelineManager, AmbulanceEnding_Ambulance;
  ObjectRef Dorvah_AmbulanceEnding, Grandpa_AmbulanceEnding, YsmeraMom_AmbulanceEnding;
  ObjectRef Dorvah, Grandpa, Ysmera, YsmeraMom, Nos;
  ObjectRef YsmeraTrainPos, YsmeraDoorPos;
  Ref<MeshRenderer> YsmeraBody, YsmeraHair;
  // Written by field name until the ghost's sight lands; typed then.
  Ref<Component> YsmeraEyes;  // her sight: `detected`
  Ref<InTrain> TrainCheck;
  Ref<LoadPrefs> LoadPlayerData;
  Ref<DaysManager> Days;
  Ref<KnockDownModel> Kill;

 private:
  void startUpNormal();
  void startUpTimed();
  void elevatorPower();
  void escapeByDoorSwitch();
  void skipButtonAndAmbulance();
  void endingSoundFades(float dt);
  void messageTimer(float dt);
  void messagePriority();
  void panelLights();
  void trainBoarding();
  void desktopKeys();

  void show(Object* message);  // activate, then TextFadeOut
  void shock();
  void beginDoorEscape();
  void consume(int item);
  bool allSwitchesOff() const;
  void freezePlayer();
  void showBlackScreen();
  void hideBlackScreen();
  void showAd();
  void setKillTimers(float seconds);
  void poseEnemies(const ObjectRef& ysmeraPos);
  void setVoices(bool on);
  void setFog(bool on, float start = 10.f, float end = 90.f);
  void destroy(ObjectRef& o, float delay = 0.f);
  void handOver();
  void setNosAlive();
  bool ysmeraAbsent() const;
  bool darker() const;
  bool pc() const;

  bool timed_ = false;
};

}  // namespace lk
