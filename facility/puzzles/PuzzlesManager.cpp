/*
 * Holds the progress of the facility's puzzle chain as flags and runs the three ways out: main
 * door, train and ambulance. Interactions call a check that tests the inventory and earlier flags,
 * then either changes scene objects and sets its own flag or shows one of the message objects. The
 * per-frame update turns those flags into lights, elevator power, sound fades and message order.
 * Endings are timed sequences and delayed calls that share the black screen, the Ending flag and
 * the day counter. Start has to run first, since it picks the normal or timed set-up that the
 * update relies on.
 */
#include "facility/puzzles/PuzzlesManager.h"

#include "effects/Fading.h"
#include "enemies/brain/EnemyModel.h"
#include "enemies/brain/EnemySight.h"
#include "enemies/ysmera/YsmeraModel.h"
#include "online/AdsModel.h"
#include "facility/elevator/Elevator.h"
#include "facility/endings/Countdown.h"
#include "facility/doors/DoorManager.h"
#include "facility/hazards/ElectricShock.h"
#include "facility/endings/InTrain.h"
#include "facility/interaction/Inventory.h"
#include "facility/keypad/Code.h"
#include "facility/keypad/ControlRoom.h"
#include "facility/doors/LockedDoors.h"
#include "facility/puzzles/Switch.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Inspector.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Layout.h"
#include "player/MovementController.h"
#include "scenes/Scenes.h"
#include "setup/DaysManager.h"
#include "setup/LoadPrefs.h"
#include "setup/StoredKeys.h"
#include "weapons/KnockDownModel.h"
#include "timed/manager/TimedModeManager.h"

namespace lk {
namespace {

const Vec4 kGreen{0.f, 1.f, 0.f, 1.f};
const Vec4 kRed{1.f, 0.f, 0.f, 1.f};
const Vec4 kYellow{1.f, 235.f / 255.f, 4.f / 255.f, 1.f};

// The small helpers here accept an empty reference and do nothing, so a scene that lacks some
// puzzle objects still runs.
void setActive(const ObjectRef& o, bool on) {
  if (o) o->setActive(on);
}
void untag(const ObjectRef& o) {
  if (o) o->setTag("Untagged");
}
// Same as above for a reference to a component: the tag belongs to the object that carries it.
void untag(const ComponentRefBase& c) {
  if (Component* comp = c.getComponent()) comp->object().setTag("Untagged");
}
// A kinematic body ignores gravity; clearing the flag lets a lock that hung in place fall off its
// door.
void dropBody(const ObjectRef& o) {
  if (!o) return;
  if (auto* body = o->get<Rigidbody>()) body->isKinematic = false;
}
void playState(const Ref<Animator>& a, std::string_view state) {
  if (a) a->play(state);
}
// A slab that shut a passage (metal door, garage door, secret gate) no longer blocks the enemies.
void unblock(Object* o) {
  if (!o) return;
  if (auto* obstacle = o->get<NavMeshObstacle>()) obstacle->setEnabled(false);
}
// Animation and obstacle go together: a slab that opens but keeps its obstacle would look passable
// while enemies still route around it. The obstacle is looked for on the animator's own object.
void openSlab(const Ref<Animator>& a, std::string_view state) {
  if (!a) return;
  a->play(state);
  unblock(&a->object());
}
void useStandardShader(const Ref<MeshRenderer>& r) {
  if (r && r->material()) r->uniqueMaterial().setShader("Standard");
}
// Switches the glow on or off without touching its colour, which emissionColor sets separately. A
// lamp therefore needs both: the keyword on and a colour.
void emission(const std::shared_ptr<Material>& m, bool on) {
  if (!m) return;
  if (on) m->enableKeyword("_EMISSION");
  else m->disableKeyword("_EMISSION");
}
void emissionColor(const std::shared_ptr<Material>& m, const Vec4& c) {
  if (m) m->setColor("_EmissionColor", c);
}

// Pairs a display name with a pointer to member, so one constant table serves both the priority
// scan and the inspector and holds no object of its own.
struct MessageEntry {
  const char* name;
  ObjectRef PuzzlesManager::*field;
};
// Priority order: the first active one stays when several are up.
const std::array<MessageEntry, PuzzlesManager::kMessages> kMessageTable{{
    {"WarnMessage", &PuzzlesManager::WarnMessage},
    {"WarnMessage2", &PuzzlesManager::WarnMessage2},
    {"Beware", &PuzzlesManager::Beware},
    {"HaveAmmo", &PuzzlesManager::HaveAmmo},
    {"NeedShotgunText", &PuzzlesManager::NeedShotgunText},
    {"NeedSyringeText", &PuzzlesManager::NeedSyringeText},
    {"NeedCrowbarText", &PuzzlesManager::NeedCrowbarText},
    {"CantEscapeYet", &PuzzlesManager::CantEscapeYet},
    {"NeedWirecuttersText", &PuzzlesManager::NeedWirecuttersText},
    {"NeedRemoteText", &PuzzlesManager::NeedRemoteText},
    {"NeedRedText", &PuzzlesManager::NeedRedText},
    {"NeedPanelKeyText", &PuzzlesManager::NeedPanelKeyText},
    {"NeedKeyText", &PuzzlesManager::NeedKeyText},
    {"NeedHandwheelText", &PuzzlesManager::NeedHandwheelText},
    {"NeedBlueText", &PuzzlesManager::NeedBlueText},
    {"DoesntworkText", &PuzzlesManager::DoesntworkText},
    {"NeedAmbulanceKeyText", &PuzzlesManager::NeedAmbulanceKeyText},
    {"NeedCarWheelText", &PuzzlesManager::NeedCarWheelText},
    {"NeedSafeKeyText", &PuzzlesManager::NeedSafeKeyText},
    {"NeedPadlockKeyText", &PuzzlesManager::NeedPadlockKeyText},
    {"GasZoneWarning", &PuzzlesManager::GasZoneWarning},
    {"NeedGasValveText", &PuzzlesManager::NeedGasValveText},
    {"CanBreakSomethingText", &PuzzlesManager::CanBreakSomethingText},
    {"SomethingInsideText", &PuzzlesManager::SomethingInsideText},
    {"ItemFellText", &PuzzlesManager::ItemFellText},
    {"ElevatorStuckText", &PuzzlesManager::ElevatorStuckText},
    {"FixGeneratorFirst", &PuzzlesManager::FixGeneratorFirst},
}};

}  // namespace

// Resolves the table against this manager and hands out pointers to the fields themselves, in
// table order. Callers thus see the references as they are now, and the order is the priority.
std::array<ObjectRef*, PuzzlesManager::kMessages> PuzzlesManager::messages() {
  std::array<ObjectRef*, kMessages> out{};
  for (int i = 0; i < kMessages; ++i) out[static_cast<std::size_t>(i)] = &(this->*kMessageTable[static_cast<std::size_t>(i)].field);
  return out;
}

void PuzzlesManager::play(const std::string& clip) {
  if (Audio) Audio->playOneShot(ClipLibrary::shared().clip(clip));
}

// ---------------------------------------------------------------- start-up

void PuzzlesManager::Start() {
  // Hidden in both modes because later steps reveal them: the wheel in PlaceWheel, the handle in
  // OpenGarage, the rest in the endings.
  for (ObjectRef* o : {&TrainUpdateScene, &TempDoorEnding, &PlacedCarWheel, &GarageDoorHandle,
                       &AmbulanceEnding_Map, &AmbulanceEnding_Ambulance})
    setActive(*o, false);
  setActive(GasZoneEntrance, true);

  // Read once here. The elevator logic uses this stored value, so changing the key during play has
  // no effect on it.
  timed_ = keys::TimedMode.get() == 1;
  if (timed_) startUpTimed();
  else startUpNormal();
  TextTimer = 3.f;
}

// The panel starts with its first light red and the other two dark; panelLights moves it to yellow
// and green as the two panel conditions are met.
void PuzzlesManager::startUpNormal() {
  setActive(CTRL_CRT, false);
  DisableGas();
  setActive(NoEscapeDoor, false);
  emissionColor(TimedModeIndicator, kGreen);
  emission(PanelMat, true);
  emissionColor(PanelMat, kRed);
  emission(PanelMat2, false);
  emission(PanelMat3, false);
}

// Puts the facility in the state it has after a good part of the chain: metal door and secret gate
// open, several locks and planks gone, wire cut, gas on. What is done here by hand mirrors the
// matching checks, so a change to one of those usually needs a change here too.
void PuzzlesManager::startUpTimed() {
  Stage2 = true;
  ChairMoved = true;
  setActive(CTRL_CRT, true);
  EnableGas();
  setActive(NosRagdoll, false);
  setActive(NoEscapeDoor, true);
  openSlab(MetalDoor, "Open");
  SecretGate();
  for (ObjectRef* o : {&BlueLock, &SecurityLock, &DoorLock, &PlankGroup1}) setActive(*o, false);
  setActive(PlacedHandle, true);
  // The same result as a successful CheckElectricity: flag set, Sparks shown, the wire and both
  // live spark effects hidden.
  DoorElectricityIsOff = true;
  setActive(Sparks, true);
  for (ObjectRef* o : {&CuttedWire, &DoorSparks, &PanelSparks}) setActive(*o, false);
  emissionColor(PanelMat, kGreen);
  emission(PanelMat2, true);
  emission(PanelMat3, true);
  emissionColor(TimedModeIndicator, kRed);
  // Here just the collider goes off and the object stays active, while CheckElectricity
  // deactivates the whole object.
  if (ShockScript)
    if (auto* c = ShockScript->object().get<Collider>()) c->setEnabled(false);
}

// ---------------------------------------------------------------- frame update

void PuzzlesManager::Update() {
  // The timer runs before the priority pass, and the door switch before the panel lights, so flags
  // it forces show on the panel in the same frame. A message raised by the keys at the end is
  // sorted against the others in the next frame.
  const float dt = world().time().deltaTime;
  elevatorPower();
  escapeByDoorSwitch();
  skipButtonAndAmbulance();
  // Fades the hiss by 0.5 per second: from volume 1 it is silent after 2 s, one second before
  // ShutDownGas removes the clouds.
  if (GasOff && GasSound) GasSound->volume = std::max(0.f, GasSound->volume - 0.5f * dt);
  endingSoundFades(dt);
  messageTimer(dt);
  messagePriority();
  panelLights();
  trainBoarding();
  if (pc()) desktopKeys();
}

void PuzzlesManager::elevatorPower() {
  if (!timed_) {
    // In the normal mode the triggers follow ChairMoved. The comparison avoids setting a state the
    // object already has.
    if (ElevatorTriggers && ElevatorTriggers->activeSelf() != ChairMoved) ElevatorTriggers->setActive(ChairMoved);
    return;
  }
  // In timed mode the repaired generator decides instead, and a missing controller counts as not
  // repaired.
  const bool fixed = TimedModeController && TimedModeController->GeneratorFixed;
  setActive(ElevatorPowerSigns, fixed);
  setActive(ElevatorTriggers, fixed);
}

void PuzzlesManager::escapeByDoorSwitch() {
  if (!EscapeByDoor) return;
  // Cleared before anything else, so one setting of the switch gives one escape attempt.
  EscapeByDoor = false;
  // Sets the progress flags alone; doors, locks and the panel key keep their looks. CheckMainDoor
  // needs three of them, and the master key given below is its fourth condition.
  for (bool* f : {&LockRemoved, &GarageOpened, &DoorElectricityIsOff, &ControlRoomUnlocked, &PanelKeyPlaced,
                  &SafeOpened, &RedDoorOpened, &BlueDoorOpened, &SecurityLockRemoved, &HandwheelPlaced})
    *f = true;
  if (InventoryManager) {
    InventoryManager->HasMasterKey = true;
    CheckMainDoor();
  } else {
    // A scene without the inventory has no key to give: the switch still forces the escape.
    logInfo("PuzzlesManager: no inventory, the door escape is forced without the master key");
    // Goes past CheckMainDoor, which would refuse without an inventory to hold the key.
    beginDoorEscape();
  }
}

void PuzzlesManager::skipButtonAndAmbulance() {
  // The button mirrors the flag each frame, so code that opens or closes the skip window needs to
  // change just CanSkipCutscene.
  setActive(SkipButton, CanSkipCutscene);
  if (CanSkipCutscene && pc() && world().service<Input>().getKeyUp(Key::Tab)) SkipSecretEnding();
  // Repeated while the ending runs, so movement that something else turns back on is off again at
  // the next update.
  if (AmbulanceEnd) freezePlayer();
  // A switch like EscapeByDoor, but it starts the ending directly, without the conditions of
  // CheckAmbulance.
  if (EscapeByAmbulance) {
    EscapeByAmbulance = false;
    freezePlayer();
    setActive(AmbulanceCam, true);
    AmbulanceEnding();
  }
}

void PuzzlesManager::endingSoundFades(float dt) {
  // One unit of volume per second, held at 0. Stage2 ends this fade for good, so the flag that
  // SkipSecretEnding leaves set has no effect once ResetBasics has run.
  if (ReduceTrainSound && !Stage2 && Timeline)
    if (auto* a = Timeline->get<AudioSource>()) a->volume = std::max(0.f, a->volume - dt);
  if (ReduceDoorSound && Ending && DoorEscapeCam)
    if (auto* a = DoorEscapeCam->get<AudioSource>()) a->volume = std::max(0.f, a->volume - dt);
}

// Counts down while a message is up. The second line keeps the value above 0 and at most 3, so
// TextFadeOut never schedules with a spent timer: 0.01 less a 0.016 s frame gives -0.006, which
// becomes 3.
void PuzzlesManager::messageTimer(float dt) {
  if (TextTimer > 0.f && Count) TextTimer -= dt;
  if (TextTimer <= 0.f || TextTimer > 3.f) TextTimer = 3.f;
}

// Leaves one message visible. If HaveAmmo (fourth in the table) is up when CheckHandle shows
// NeedHandwheelText (fourteenth), the scan meets HaveAmmo first and the newer text disappears.
void PuzzlesManager::messagePriority() {
  for (ObjectRef* m : messages()) {
    if (*m && (*m)->activeSelf()) {
      // Remembered before DeactivateAll, which switches off the winner too; it is then switched on
      // again.
      Object* keep = m->get();
      DeactivateAll();
      keep->setActive(true);
      return;
    }
  }
}

void PuzzlesManager::panelLights() {
  // Both conditions give green with all three lights glowing; exactly one gives yellow. With
  // neither, nothing is written, so the colour from start-up stays: red normally, green in timed
  // mode.
  if (ControlRoomUnlocked && PanelKeyPlaced) {
    emission(PanelMat2, true);
    emission(PanelMat3, true);
    emissionColor(PanelMat, kGreen);
  } else if (ControlRoomUnlocked != PanelKeyPlaced) {
    emissionColor(PanelMat, kYellow);
  }
}

void PuzzlesManager::trainBoarding() {
  if (!TrainCheck || !TrainCheck->PlayerInTrain) return;
  // The boarding flag is taken back at once; otherwise the next frame would start the train ending
  // again.
  TrainCheck->PlayerInTrain = false;
  logInfo("Player Escaped!");
  if (FadeScript) FadeScript->QuickFade();
  // The 0.3 s lets the quick fade cover the picture before the cameras and enemies are rearranged.
  // Ending and the freeze do not wait for it.
  invoke("StopEverything", 0.3f, [this] { StopEverything(); });
  Ending = true;
  freezePlayer();
}

void PuzzlesManager::desktopKeys() {
  const Input& input = world().service<Input>();
  // A click with the remote in hand is passed on; whether it hits the control room is for that
  // manager to decide.
  if (input.getMouseButtonUp(MouseButton::Left) && InventoryManager && InventoryManager->HasRemoteControl)
    if (ControlRoomManager) ControlRoomManager->CheckControlRoom();
  // Once it drives off, W no longer starts it again.
  if (input.getKeyUp(Key::W) && AmbulanceCam && AmbulanceCam->activeInHierarchy() && !Ending) CheckAmbulance();
}

// ---------------------------------------------------------------- messages

void PuzzlesManager::show(Object* message) {
  // A missing message object still starts the fade and the timer, so the other message state stays
  // consistent.
  if (message) message->setActive(true);
  TextFadeOut();
}

void PuzzlesManager::TextFadeOut() {
  // Drops the pending fade-out of an earlier message, which would otherwise end the new one too.
  cancelInvoke("FadeOut");
  Count = true;
  if (FadeScript) FadeScript->FadeInNeedText();
  // Uses what is left of the timer, not a fresh 3 s. A message raised 2 s after another, with the
  // first still counting, gets about 1 s before the fade-out.
  invoke("FadeOut", TextTimer, [this] { FadeOut(); });
}

void PuzzlesManager::FadeOut() {
  Count = false;
  TextTimer = 3.f;
  if (FadeScript) FadeScript->FadeOutNeedText();
  // The objects stay active for the half second of the fade and are switched off after it.
  invoke("NoText", 0.5f, [this] { NoText(); });
}

void PuzzlesManager::NoText() {
  // Count is true again if a new message came up during that half second; then the clean-up is
  // skipped, as it would wipe the new text.
  if (!Count) DeactivateAll();
}

void PuzzlesManager::DeactivateAll() {
  for (ObjectRef* m : messages()) setActive(*m, false);
}

void PuzzlesManager::ItemFellPopUp() { show(ItemFellText.get()); }
void PuzzlesManager::SomethingInsidePopUp() { show(SomethingInsideText.get()); }
void PuzzlesManager::EnterGasZone() { show(GasZoneWarning.get()); }

// Gives callers a fixed set of four messages without access to the fields. The null after the
// switch covers values outside the enum, and show accepts null.
Object* PuzzlesManager::messageObject(Message message) {
  switch (message) {
    case Message::HaveAmmo: return HaveAmmo.get();
    case Message::NeedShotgunText: return NeedShotgunText.get();
    case Message::NeedSyringeText: return NeedSyringeText.get();
    case Message::NeedCrowbarText: return NeedCrowbarText.get();
  }
  return nullptr;
}

// Any value other than LightOff plays the plank sound, so a new Sound needs its own case here.
void PuzzlesManager::playOnce(Sound sound) { play(sound == Sound::LightOff ? LightOff : RemovePlankSound); }

// ---------------------------------------------------------------- gas

void PuzzlesManager::EnableGas() {
  for (ObjectRef& g : Gas) setActive(g, true);
}
void PuzzlesManager::DisableGas() {
  for (ObjectRef& g : Gas) setActive(g, false);
}

// ---------------------------------------------------------------- puzzle operations

void PuzzlesManager::consume(int item) {
  // The number is an Item value that callers have cast to int.
  if (InventoryManager) InventoryManager->Consume(static_cast<Item>(item));
}

// A missing switch counts as still on, so an incompletely wired scene keeps the wire live.
bool PuzzlesManager::allSwitchesOff() const {
  for (const Ref<Switch>* s : {&Switch1, &Switch2, &Switch3, &Switch4})
    if (!*s || !(*s)->TurnedOff) return false;
  return true;
}

void PuzzlesManager::shock() {
  if (ShockScript) ShockScript->StartShock();
  else logWarning("PuzzlesManager: no ShockScript, the live electricity does nothing");
}

void PuzzlesManager::CheckHandle() {
  // The pattern of the item checks: a missing inventory counts as a missing item, the message is
  // shown and nothing else changes.
  if (!InventoryManager || !InventoryManager->HasHandwheel) return show(NeedHandwheelText.get());
  // One of the four conditions CheckMainDoor reads.
  HandwheelPlaced = true;
  consume(static_cast<int>(Item::Handwheel));
  setActive(PlacedHandle, true);
  openSlab(MetalDoor, "Open");
  untag(HandlePlace);
  play(PlaceSound);
  play(HandwheelSound);
  play(DoorSound);
}

void PuzzlesManager::CheckElectricity() {
  if (!InventoryManager || !InventoryManager->HasWirecutter) return show(NeedWirecuttersText.get());
  // Having the tool is not enough: cutting with any of the four switches on gives a shock and
  // leaves the wire as it was, so it can be tried again.
  if (!allSwitchesOff()) return shock();
  DoorElectricityIsOff = true;
  setActive(Sparks, true);
  for (ObjectRef* o : {&CuttedWire, &DoorSparks, &PanelSparks}) setActive(*o, false);
  // Nothing in this class needs the shock after this, because both callers that test
  // DoorElectricityIsOff skip it once the flag is set.
  if (ShockScript) ShockScript->object().setActive(false);
  play(CutWireSound);
  useStandardShader(ElectricityBox);
}

void PuzzlesManager::CheckSafe() {
  if (!InventoryManager || !InventoryManager->HasSafeKey) return show(NeedSafeKeyText.get());
  SafeOpened = true;
  playState(Safe, "OpenSafe");
  untag(Safe);
  consume(static_cast<int>(Item::Safekey));
  setActive(PlacedSafeKey, true);
}

void PuzzlesManager::CheckPanel() {
  // The key and the electricity are judged separately. With the key and a live wire, the key is
  // placed and the player is still shocked; without the key, the message and the shock come
  // together.
  if (InventoryManager && InventoryManager->HasPanelKey) {
    PanelKeyPlaced = true;
    setActive(PlacedPanelKey, true);
    untag(PanelKeyPlace);
    consume(static_cast<int>(Item::PanelKey));
    play(PlaceSound);
    play(StationOn);
    if (TrainAudio) TrainAudio->setEnabled(true);
    useStandardShader(TrainKeyPlace);
    setActive(CTRL_CRT, true);
  } else {
    show(NeedPanelKeyText.get());
  }
  // The panel is live until the wire has been cut.
  if (!DoorElectricityIsOff) shock();
}

void PuzzlesManager::CheckPanelButton() {
  // The press and its sound come before the test, so the button answers even when it achieves
  // nothing.
  playState(PanelButton, "FinalButtonPress");
  play(ButtonPress);
  // Needs the control room unlocked, the panel key placed and the wire cut. With one of them
  // missing nothing is changed and the button can be pressed again.
  if (!(ControlRoomUnlocked && PanelKeyPlaced && DoorElectricityIsOff)) return show(DoesntworkText.get());
  if (TrainCoundown) TrainCoundown->setEnabled(true);
  DeliveringTrain = true;
  setActive(Timer, true);
  play(CorrectSound);
  untag(PanelButton);
  useStandardShader(TrainButtton);
}

// The same key serves here and in OpenGarage. Neither consumes it, so the order of the two locks
// is free.
void PuzzlesManager::CheckDoorLock() {
  if (!InventoryManager || !InventoryManager->HasTagkey) return show(NeedPadlockKeyText.get());
  LockRemoved = true;
  dropBody(DoorLock);
  untag(DoorLock);
}

// The first of two steps: the lock falls and the handle appears. GarageOpened, which the ambulance
// needs, is set by OpenGarageDoor.
void PuzzlesManager::OpenGarage() {
  if (!InventoryManager || !InventoryManager->HasTagkey) return show(NeedPadlockKeyText.get());
  dropBody(GarageLock);
  untag(GarageLock);
  setActive(GarageDoorHandle, true);
}

void PuzzlesManager::OpenGarageDoor() {
  // The door uses an Animation component where the other slabs have an Animator, so openSlab does
  // not fit and the obstacle is released here.
  if (GarageDoor)
    if (auto* a = GarageDoor->get<Animation>()) {
      a->play("garageportOpen");
      unblock(GarageDoor.get());
    }
  GarageOpened = true;
  untag(GarageDoorHandle);
}

void PuzzlesManager::PlaceWheel() {
  if (!InventoryManager || !InventoryManager->HasAmbulanceWheel) return show(NeedCarWheelText.get());
  CarWheelPlaced = true;
  setActive(PlacedCarWheel, true);
  setActive(CarWheelPlace, false);
  consume(static_cast<int>(Item::AmbulanceWheel));
}

// First half of a pair: the gun is put down and the break button appears. BreakCosmicGun then sets
// CosmicGunBroken, a condition for the ambulance.
void PuzzlesManager::PlaceCosmicGun() {
  if (!InventoryManager || !InventoryManager->HasCosmicGun) return show(CanBreakSomethingText.get());
  setActive(CosmicGunPlace, false);
  setActive(PlacedCosmicGun, true);
  setActive(BreakCosmicGunButton, true);
  consume(static_cast<int>(Item::CosmicGun));
  // The gun has left the player's hands, so its shoot button goes as well.
  setActive(InventoryManager->ShootButtonCosmicGun, false);
}

void PuzzlesManager::BreakCosmicGun() {
  setActive(PlacedCosmicGun, false);
  setActive(BrokenCosmicGun, true);
  setActive(BreakEffects, true);
  setActive(BreakCosmicGunButton, false);
  CosmicGunBroken = true;
}

// Swaps the empty place for the real valve, which is the object ShutDownGas turns.
void PuzzlesManager::PlaceValve() {
  if (!InventoryManager || !InventoryManager->HasValve) return show(NeedGasValveText.get());
  setActive(ValvePlace, false);
  if (GasValve) GasValve->object().setActive(true);
  consume(static_cast<int>(Item::GasValve));
}

void PuzzlesManager::ShutDownGas() {
  // Starts the volume fade in Update; the clouds themselves go with the delayed call below.
  GasOff = true;
  playState(GasValve, "RotateValve");
  untag(GasValve);
  setActive(GasZoneEntrance, false);
  // The clouds have no emitter to stop here; they thin out with the hiss and go after 3 s.
  invoke("DisableGas", 3.f, [this] { DisableGas(); });
}

// Has no conditions of its own; the timed start-up calls it as well to begin with the gate open.
void PuzzlesManager::SecretGate() {
  playState(LeverAnim, "LeverDown");
  openSlab(SecretGateAnim, "SecretGate");
  untag(LeverAnim);
}

void PuzzlesManager::CheckMainDoor() {
  // The shock does not end the check. Touching the door with the wire live gives both the shock
  // and the CantEscapeYet message.
  if (!DoorElectricityIsOff) shock();
  const bool masterKey = InventoryManager && InventoryManager->HasMasterKey;
  // Four conditions: key, cut wire, handwheel and removed lock. The garage, safe and coloured
  // doors do not count here.
  if (masterKey && DoorElectricityIsOff && HandwheelPlaced && LockRemoved) {
    beginDoorEscape();
  } else {
    show(CantEscapeYet.get());
  }
}

void PuzzlesManager::beginDoorEscape() {
  if (FadeScript) FadeScript->FadeInBlackScreen();
  play(Run);
  // The sequence has its own name so that SkipSecretEnding can stop it. Its first second passes
  // behind the black screen just raised.
  startSequence("GoToEnding", GoToEnding());
  Ending = true;
  DoorEnd = true;
}

void PuzzlesManager::CheckAmbulance() {
  // The starter is heard on a failed attempt too.
  play(StartCarSound);
  const bool key = InventoryManager && InventoryManager->HasAmbulanceKey;
  // Wheel, open garage, key and broken gun are all needed; the main door's conditions play no
  // part.
  if (CarWheelPlaced && GarageOpened && key && CosmicGunBroken) {
    logInfo("FinalEscape");
    AmbulanceEnding();
  } else {
    show(CantEscapeYet.get());
  }
}

void PuzzlesManager::CheckRedDoor() {
  // The three coloured or security doors share one routine and differ in what they pass: door,
  // key, flag to set, lock object and refusal text. The red door has no lock object and passes
  // null.
  CheckLockedDoor(*this,
                  {RedDoor.get(), InventoryManager && InventoryManager->HasRedKey,
                   &RedDoorOpened, nullptr, NeedRedText.get()},
                  Audio.get(), LockedDoorSound);
}

void PuzzlesManager::CheckBlueDoor() {
  CheckLockedDoor(*this,
                  {BlueDoor.get(), InventoryManager && InventoryManager->HasBlueKey,
                   &BlueDoorOpened, BlueLock.get(), NeedBlueText.get()},
                  Audio.get(), LockedDoorSound);
}

void PuzzlesManager::CheckSecurityDoor() {
  CheckLockedDoor(*this,
                  {SecurityDoor.get(),
                   InventoryManager && InventoryManager->HasSecurityKey, &SecurityLockRemoved, SecurityLock.get(),
                   NeedKeyText.get()},
                  Audio.get(), LockedDoorSound);
}

void PuzzlesManager::FirstFloorButtonPressed() {
  if (Elevator) Elevator->FirstFloorButtonPressed();
}
void PuzzlesManager::SecondFloorButtonPressed() {
  if (Elevator) Elevator->SecondFloorButtonPressed();
}
void PuzzlesManager::ThirdFloorButtonPressed() {
  if (Elevator) Elevator->ThirdFloorButtonPressed();
}

// ---------------------------------------------------------------- helpers of the endings

bool PuzzlesManager::ysmeraAbsent() const { return keys::Ysmera.get() == 1; }
// Without loaded preferences the answer is no, and pc below likewise says no without a player,
// which turns the desktop keys off.
bool PuzzlesManager::darker() const { return LoadPlayerData && LoadPlayerData->Darker; }
bool PuzzlesManager::pc() const { return Player && Player->PC; }

void PuzzlesManager::freezePlayer() {
  if (!Player) return;
  Player->CanMove = false;
  Player->CanSlide = false;
}

void PuzzlesManager::showBlackScreen() {
  if (FadeScript) FadeScript->FadeInBlackScreen();
}
void PuzzlesManager::hideBlackScreen() {
  if (FadeScript) FadeScript->FadeOutBlackScreen();
}

void PuzzlesManager::showAd() {
  if (Ads) Ads->ShowInterstitialAd();
  else logInfo("PuzzlesManager: no advertising object, no advertisement");
}

// The endings put in 100 s for the three enemies and ResetBasics brings back DefaultKillTimer.
void PuzzlesManager::setKillTimers(float seconds) {
  if (!Kill) return;
  Kill->DorvahTimer = seconds;
  Kill->GrandpaTimer = seconds;
  Kill->YsmeraMomTimer = seconds;
}

void PuzzlesManager::setVoices(bool on) {
  for (ObjectRef* v : {&DorvahVoices, &GrandpaVoices, &YsmeraMomVoices}) setActive(*v, on);
}

void PuzzlesManager::setFog(bool on, float start, float end) {
  auto& settings = world().service<RenderSettings>();
  settings.fog = on;
  // Switching off leaves the distances as they were, so the door ending can later bring back the
  // same fog by passing the stored values in again.
  if (on) {
    settings.fogStartDistance = start;
    settings.fogEndDistance = end;
  }
}

void PuzzlesManager::destroy(ObjectRef& o, float delay) {
  if (o) world().destroy(*o, delay);
}

void PuzzlesManager::setNosAlive() {
  if (!Nos) return;
  if (auto* n = Nos->get<NosferatuModel>()) n->Alive = true;
}

// Each enemy that takes part stands at the exit in its ending pose; the ghost only watches.
void PuzzlesManager::poseEnemies(const ObjectRef& ysmeraPos) {
  // The ending has its own camera, so the player's is turned off.
  if (Player)
    if (auto* cam = Player->object().getInChildren<Camera>()) cam->setEnabled(false);
  // Without preferences no enemy counts as taking part, and none is posed.
  const LoadPrefs* prefs = LoadPlayerData.get();
  auto pose = [](const ObjectRef& enemy, bool exists) {
    if (!exists || !enemy) return;
    enemy->setActive(true);
    if (auto* model = enemy->get<EnemyModel>()) model->EndingState();
  };
  pose(Dorvah, prefs && prefs->DorvahExist);
  pose(Grandpa, prefs && prefs->GrandpaExist);
  pose(YsmeraMom, prefs && prefs->YsmeraMomExist);
  if (prefs && prefs->YsmeraExist && Ysmera) {
    if (YsmeraBody) YsmeraBody->setEnabled(true);
    if (YsmeraHair) YsmeraHair->setEnabled(true);
    // The eyes are known here just as a Component, so the detected field is cleared by name. The
    // result is not looked at; the component is disabled either way.
    if (Component* eyes = YsmeraEyes.getComponent()) {
      std::string error;
      writeField(*eyes, "detected", "false", error);
      eyes->setEnabled(false);
    }
    // Agent and model are stopped before the move, so neither steers the ghost away from the spot
    // it is given.
    if (auto* agent = Ysmera->get<NavMeshAgent>()) agent->setEnabled(false);
    if (auto* ai = Ysmera->get<YsmeraModel>()) ai->setEnabled(false);
    if (ysmeraPos) {
      Ysmera->transform().setPosition(ysmeraPos->transform().position());
      Ysmera->transform().setRotation(ysmeraPos->transform().rotation());
    }
  }
}

// ---------------------------------------------------------------- door escape

Sequence PuzzlesManager::GoToEnding() {
  // Up to the second stage this takes 11 s: 1 s of black, 1 s with the new camera still covered, 7
  // s of scene and 2 s of black again.
  setKillTimers(100.f);
  freezePlayer();
  co_await wait(1.f);

  setActive(DoorEscapeCam, true);
  co_await wait(1.f);

  // Skipping leads to the second stage, so it is offered when the ghost takes part; otherwise the
  // game ends after this scene.
  if (!ysmeraAbsent()) CanSkipCutscene = true;
  hideBlackScreen();
  if (Days) setActive(Days->BloodScreen, false);
  setVoices(false);
  poseEnemies(YsmeraDoorPos);
  co_await wait(7.f);

  ReduceDoorSound = true;
  showBlackScreen();
  if (ysmeraAbsent()) {
    // Waits for the end text to finish, then leaves, so the second stage is not started.
    co_await TheEnd();
    co_return;
  }
  co_await wait(2.f);
  showBlackScreen();
  if (InventoryManager) InventoryManager->Drop();
  // Started as a separate sequence and not awaited, so it runs under its own name and can be
  // stopped by it.
  startSequence("SecretEnding", SecretEnding());
}

// Without the ghost a first escape is the end of the game: the end text, then the menu.
Sequence PuzzlesManager::TheEnd() {
  showAd();
  setActive(TheEndText, true);
  co_await wait(3.f);
  world().loadScene(kMenuScene);
}

// ---------------------------------------------------------------- train escape

void PuzzlesManager::StopEverything() {
  startSequence("TrainEscape", TrainEscape());
  setKillTimers(100.f);
  // Read by SecretEnding long after this, to choose between the train and the door version of the
  // second stage.
  TrainEnd = true;
}

Sequence PuzzlesManager::TrainEscape() {
  // Fog from 10 to 90 for the ride; with the darker setting the existing fog is left alone.
  // SecretEnding switches it off again under the same condition.
  if (!darker()) setFog(true, 10.f, 90.f);
  if (Days) setActive(Days->BloodScreen, false);
  setVoices(false);
  co_await wait(0.5f);

  if (!ysmeraAbsent()) CanSkipCutscene = true;
  setActive(Timeline, true);
  setActive(TrainEscapeCam, true);
  if (TrainCoundown) TrainCoundown->TrainLeaves();
  poseEnemies(YsmeraTrainPos);
  co_await wait(3.f);

  if (FadeScript) FadeScript->QuickFade();
  co_await wait(8.f);

  ReduceTrainSound = true;
  showBlackScreen();
  if (ysmeraAbsent()) {
    co_await TheEnd();
    co_return;
  }
  setActive(TheEndText, false);
  co_await wait(2.f);
  // The fade in Update does not run when Stage2 is already set, so the train is silenced outright
  // before the next scene.
  if (Timeline)
    if (auto* a = Timeline->get<AudioSource>()) a->volume = 0.f;
  showBlackScreen();
  startSequence("SecretEnding", SecretEnding());
}

// ---------------------------------------------------------------- secret ending, second stage

Sequence PuzzlesManager::SecretEnding() {
  // Plays the hidden scene, clears the first ending's scenery behind the black screen and then
  // hands play back for a second stage. Objects are destroyed here for good, so a stage cannot be
  // replayed without a reload.
  co_await wait(2.f);

  ReduceTrainSound = false;
  destroy(TrainEscapeCam);
  destroy(TrainEscapeCam2);
  setActive(SecretEndingCamera, true);
  setActive(NosSecretEnd, true);
  setActive(YsmeraSecretEnd, true);
  hideBlackScreen();
  co_await wait(11.f);

  setActive(TheEndText, false);
  showBlackScreen();
  co_await wait(5.f);

  hideBlackScreen();
  if (SecretEndingCamera)
    if (auto* cam = SecretEndingCamera->getInChildren<Camera>(true)) cam->setEnabled(false);
  destroy(NosSecretEnd);
  destroy(YsmeraSecretEnd);
  destroy(SecretEndingPlace);
  setActive(Timeline, false);
  destroy(Train);
  setActive(NoEscapeDoor, true);
  untag(MainDoor);
  // The skip closes here, as from this point the old scenery is gone and the second stage is being
  // set up.
  CanSkipCutscene = false;
  // Taken once, so the whole sequence follows one branch even across its long waits.
  const bool train = TrainEnd;
  if (train) {
    destroy(DoorEnding);
    setActive(TrainUpdateScene, true);
  } else {
    if (darker()) setFog(false);
    setActive(TempDoorEnding, true);
  }
  setNosAlive();

  if (train) {
    co_await wait(13.f);
    // The day is lowered before handOver calls NextDay, which raises it: day 3 goes to 2 and back
    // to 3. An active TempCam means the skip has already done its own lowering.
    if (!(TempCam && TempCam->activeInHierarchy()) && Days) Days->DaysCounter -= 1.f;
    co_await wait(3.f);
    if (!darker()) setFog(false);
    handOver();
    // The blood overlay was hidden for the ending and returns from a counter of 4 upward.
    if (Days && Days->DaysCounter >= 4.f) setActive(Days->BloodScreen, true);
    Ending = false;
  } else {
    co_await wait(20.f);
    if (!(TempCam && TempCam->activeInHierarchy()) && Days) Days->DaysCounter -= 1.f;
    co_await wait(4.f);
    destroy(DoorEnding);
    handOver();
    destroy(TempDoorEnding, 7.f);
    if (Days && Days->DaysCounter >= 4.f) setActive(Days->BloodScreen, true);
    // Brings the fog back with its present distances, which switching it off did not change.
    if (darker()) setFog(true, world().service<RenderSettings>().fogStartDistance,
                         world().service<RenderSettings>().fogEndDistance);
    Ending = false;
  }
}

// The day lowered first and raised by NextDay: the secret ending costs no day.
void PuzzlesManager::handOver() {
  // An active TempCam means the skip path has scheduled NextDay and ResetBasics itself; doing both
  // would count the day twice.
  if (!(TempCam && TempCam->activeInHierarchy())) {
    if (Days) Days->NextDay();
    invoke("ResetBasics", 5.f, [this] { ResetBasics(); });
  }
  destroy(TrainUpdateScene, 7.f);
}

void PuzzlesManager::SkipSecretEnding() {
  // Whichever part is running has to stop, since a sequence left alive would go on changing
  // cameras and days after the skip.
  stopSequence("GoToEnding");
  stopSequence("TrainEscape");
  stopSequence("SecretEnding");
  CanSkipCutscene = false;
  ReduceTrainSound = true;
  ReduceDoorSound = true;
  if (Days) Days->DaysCounter -= 1.f;
  if (InventoryManager) InventoryManager->Drop();
  showBlackScreen();
  setNosAlive();
  // The skip runs on a fixed schedule behind the black screen: next day at 3 s, reset at 5 s,
  // temporary camera off at 9 s, picture back at 12 s.
  invoke("NextDay", 3.f, [this] {
    if (Days) Days->NextDay();
  });
  invoke("ResetBasics", 5.f, [this] { ResetBasics(); });
  invoke("ResetScreen", 12.f, [this] { ResetScreen(); });
  // The ending cameras are destroyed here, so the temporary camera takes over right after, until
  // NoEnd.
  DestroyEverything();
  setActive(TempCam, true);
  invoke("NoEnd", 9.f, [this] { NoEnd(); });
}

// Does at once the clean-up that SecretEnding spreads over its scenes. Scenery added to an ending
// has to be listed here too, or it survives a skip.
void PuzzlesManager::DestroyEverything() {
  setActive(NoEscapeDoor, true);
  untag(MainDoor);
  if (!darker()) setFog(false);
  for (ObjectRef* o : {&TrainEscapeCam, &TrainEscapeCam2, &TrainUpdateScene, &TempDoorEnding, &DoorEnding,
                       &NosSecretEnd, &YsmeraSecretEnd, &SecretEndingPlace})
    destroy(*o);
  setActive(Timeline, false);
  destroy(Train);
}

void PuzzlesManager::ResetScreen() { hideBlackScreen(); }

// Ending stays set through the skip and is cleared here; an ending that is watched to the end
// clears it in its own sequence.
void PuzzlesManager::NoEnd() {
  setActive(TempCam, false);
  Ending = false;
}

void PuzzlesManager::ResetBasics() {
  // Marks the second stage and undoes what the endings changed: timers, voices, the ghost's model
  // and eyes. It also opens the code door and turns the gas back on.
  Stage2 = true;
  setActive(NosRagdoll, false);
  if (CodeManager) CodeManager->OpenDoorNow();
  untag(PanelButton);
  if (Kill) setKillTimers(Kill->DefaultKillTimer);
  setVoices(true);
  // Clears the Hiding mark in each enemy's sight, passing over enemies that are missing or have no
  // sight.
  for (ObjectRef* e : {&Dorvah, &Grandpa, &YsmeraMom, &Nos}) {
    if (!*e) continue;
    if (auto* model = (*e)->get<EnemyModel>())
      if (EnemySight* s = model->sight()) s->Hiding = false;
  }
  if (Ysmera)
    if (auto* ai = Ysmera->get<YsmeraModel>()) ai->setEnabled(true);
  if (Component* eyes = YsmeraEyes.getComponent()) eyes->setEnabled(true);
  setActive(DoorLock, false);
  EnableGas();
}

// ---------------------------------------------------------------- ambulance

void PuzzlesManager::AmbulanceEnding() {
  // Player and enemies are switched off whole; the ending shows its own figures, chosen in
  // AmbulanceEndingScene.
  if (Player) Player->object().setActive(false);
  for (ObjectRef* e : {&Dorvah, &Grandpa, &Ysmera, &YsmeraMom, &Nos}) setActive(*e, false);
  if (UnhideButton) {
    UnhideButton->alpha = 0.f;
    UnhideButton->interactable = false;
  }
  setActive(StartButton, false);
  // Black comes at 0.85 s and the scene is swapped at 2.3 s, while the ambulance animation started
  // below is under way.
  invoke("FadeInBlackScreen", 0.85f, [this] { showBlackScreen(); });
  invoke("AmbulanceEndingScene", 2.3f, [this] { AmbulanceEndingScene(); });
  playState(Ambulance, "AmbulanceMain");
  setActive(AmbulanceEnding_Map, true);
  Ending = true;
  // From now on Update freezes the player each frame.
  AmbulanceEnd = true;
}

void PuzzlesManager::AmbulanceEndingScene() {
  if (Days) setActive(Days->BloodScreen, false);
  hideBlackScreen();
  const int pair = keys::DorvahGrandpa.get();
  const bool practice = keys::DiffData.get() == 5;
  // 0 shows both figures, 1 just Dorvah and 2 just Grandpa; a difficulty value of 5 hides both.
  // With 2 stored and another difficulty, the first test fails and the second holds. YsmeraMom
  // depends on its own key alone, where 0 means shown.
  setActive(Dorvah_AmbulanceEnding, !practice && (pair == 0 || pair == 1));
  setActive(Grandpa_AmbulanceEnding, !practice && (pair == 0 || pair == 2));
  setActive(YsmeraMom_AmbulanceEnding, keys::YsmeraMom.get() == 0);
  setActive(AmbulanceCam, false);
  setActive(AmbulanceEnding_Canvas, true);
  setActive(AmbulanceEnding_TimelineManager, true);
  setActive(AmbulanceEnding_Ambulance, true);
  invoke("ShowInterstitialAd", 15.f, [this] { showAd(); });
}

// ---------------------------------------------------------------- inspector

void PuzzlesManager::inspect(Inspector& in) {
  inspectPuzzles(in);
  in.field("ChairMoved", ChairMoved);
  in.field("DoorElectricityIsOff", DoorElectricityIsOff);
  in.field("ControlRoomUnlocked", ControlRoomUnlocked);
  in.field("PanelKeyPlaced", PanelKeyPlaced);
  in.field("SafeOpened", SafeOpened);
  in.field("RedDoorOpened", RedDoorOpened);
  in.field("BlueDoorOpened", BlueDoorOpened);
  in.field("SecurityLockRemoved", SecurityLockRemoved);
  in.field("HandwheelPlaced", HandwheelPlaced);
  in.field("LockRemoved", LockRemoved);
  in.field("GarageOpened", GarageOpened);
  in.field("CarWheelPlaced", CarWheelPlaced);
  in.field("GasOff", GasOff);
  in.field("CosmicGunBroken", CosmicGunBroken);
  in.field("DeliveringTrain", DeliveringTrain);
  in.field("AmbulanceEnd", AmbulanceEnd);
  in.field("CanSkipCutscene", CanSkipCutscene);
  in.field("ReduceTrainSound", ReduceTrainSound);
  in.field("ReduceDoorSound", ReduceDoorSound);
  // Setting this or the next field from the inspector starts that escape at the next Update, which
  // clears it again.
  in.field("EscapeByDoor", EscapeByDoor);
  in.field("EscapeByAmbulance", EscapeByAmbulance);
  in.field("Count", Count);
  in.field("TextTimer", TextTimer);
  // Starts at 2, so the loop leaves out the first two table entries, WarnMessage and WarnMessage2.
  for (std::size_t i = 2; i < kMessageTable.size(); ++i) in.field(kMessageTable[i].name, this->*kMessageTable[i].field);
  in.field("Switch1", Switch1);
  in.field("Switch2", Switch2);
  in.field("Switch3", Switch3);
  in.field("Switch4", Switch4);
  in.field("ShockScript", ShockScript);
  in.field("InventoryManager", InventoryManager);
  in.field("Player", Player);
  in.field("TrainCoundown", TrainCoundown);
  in.field("TrainCheck", TrainCheck);
  in.field("Days", Days);
  in.field("Kill", Kill);
  // The operations call the same methods as the game, so their conditions still apply: CheckHandle
  // without the handwheel shows the message here too.
  in.op("CheckHandle", [this] { CheckHandle(); });
  in.op("CheckElectricity", [this] { CheckElectricity(); });
  in.op("CheckSafe", [this] { CheckSafe(); });
  in.op("CheckPanel", [this] { CheckPanel(); });
  in.op("CheckPanelButton", [this] { CheckPanelButton(); });
  in.op("CheckDoorLock", [this] { CheckDoorLock(); });
  in.op("OpenGarage", [this] { OpenGarage(); });
  in.op("OpenGarageDoor", [this] { OpenGarageDoor(); });
  in.op("PlaceWheel", [this] { PlaceWheel(); });
  in.op("PlaceCosmicGun", [this] { PlaceCosmicGun(); });
  in.op("BreakCosmicGun", [this] { BreakCosmicGun(); });
  in.op("PlaceValve", [this] { PlaceValve(); });
  in.op("ShutDownGas", [this] { ShutDownGas(); });
  in.op("SecretGate", [this] { SecretGate(); });
  in.op("CheckMainDoor", [this] { CheckMainDoor(); });
  in.op("CheckAmbulance", [this] { CheckAmbulance(); });
  in.op("CheckRedDoor", [this] { CheckRedDoor(); });
  in.op("CheckBlueDoor", [this] { CheckBlueDoor(); });
  in.op("CheckSecurityDoor", [this] { CheckSecurityDoor(); });
  in.op("FadeOut", [this] { FadeOut(); });
  in.op("NoText", [this] { NoText(); });
  in.op("DeactivateAll", [this] { DeactivateAll(); });
  in.op("SomethingInsidePopUp", [this] { SomethingInsidePopUp(); });
  in.op("EnableGas", [this] { EnableGas(); });
  in.op("DisableGas", [this] { DisableGas(); });
  in.op("StopEverything", [this] { StopEverything(); });
  in.op("SkipSecretEnding", [this] { SkipSecretEnding(); });
  in.op("AmbulanceEnding", [this] { AmbulanceEnding(); });
  in.op("AmbulanceEndingScene", [this] { AmbulanceEndingScene(); });
  in.op("ResetBasics", [this] { ResetBasics(); });
  in.op("DestroyEverything", [this] { DestroyEverything(); });
  in.op("ResetScreen", [this] { ResetScreen(); });
  in.op("NoEnd", [this] { NoEnd(); });
}

}  // namespace lk
