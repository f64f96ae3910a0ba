/*
 * Turns a ray hit into an action. LateUpdate ages the click timer, settles the labels, advances
 * the hold obstacles and reads the desktop keys, then aims and passes the hit object to one of two
 * dispatchers, chosen by the stored game mode. Click only raises a flag, which a dispatch branch
 * takes down when it carries out the action. A miss goes through Clear, which drops the pending
 * click and hides the prompts. Puzzle and keypad operations go through interfaces found by a cast,
 * and are skipped when that yields null.
 */
#include "facility/interaction/Interact.h"

#include <array>
#include <cctype>

#include "facility/doors/Cabinet.h"
#include "facility/doors/DoorManager.h"
#include "facility/doors/DoubleDoorManager.h"
#include "facility/interaction/InteractionKit.h"
#include "facility/interaction/Inventory.h"
#include "facility/puzzles/Switch.h"
#include "player/LockersManager.h"
#include "player/MovementController.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "setup/StoredKeys.h"
#include "timed/manager/TimedModeManager.h"
#include "weapons/shotgun/Shotgun.h"
#include "weapons/syringe/SyringeGun.h"

namespace lk {
namespace {

constexpr float kRayLength = 4.f;         // metres
constexpr float kDebounceRate = 0.04f;    // of the timer per second: 0.01 lasts 0.25 s
constexpr float kClickLock = 0.01f;
constexpr float kObstacleDone = 3.f;      // seconds held; fixed, whatever the bar's holdTime
constexpr float kChairMovedAt = 0.5f;     // the chair's bar fill that counts as moved

// In the item table's order.
constexpr std::array<ObjectRef Interact::*, kItemCount> kLabels{
    &Interact::ShotgunText,     &Interact::TagkeyText,    &Interact::RemoteControlText,
    &Interact::SecurityKeyText, &Interact::ValveText,     &Interact::RedkeyText,
    &Interact::PanelkeyText,    &Interact::BluekeyText,   &Interact::SafekeyText,
    &Interact::MasterKeyText,   &Interact::HandwheelText, &Interact::WirecuttersText,
    &Interact::CrowbarText,     &Interact::AmbulanceKeyText, &Interact::AmbulanceWheelText,
    &Interact::SyringeGunText,  &Interact::CosmicGunText,
};

// The first of these that shows hides every other label but the gas valve's (which takes no
// part). The crowbar comes twice; the second changes nothing.
constexpr std::array<ObjectRef Interact::*, 17> kLabelOrder{
    &Interact::CrowbarText,     &Interact::RedkeyText,        &Interact::BluekeyText,
    &Interact::SafekeyText,     &Interact::RemoteControlText, &Interact::HandwheelText,
    &Interact::WirecuttersText, &Interact::ShotgunText,       &Interact::SyringeGunText,
    &Interact::SyringeText,     &Interact::PanelkeyText,      &Interact::MasterKeyText,
    &Interact::CrowbarText,     &Interact::CosmicGunText,     &Interact::SecurityKeyText,
    &Interact::AmbulanceWheelText, &Interact::AmbulanceKeyText,
};

// Every label but the gas valve's: what a showing label in the order hides.
constexpr std::array<ObjectRef Interact::*, 17> kExclusiveLabels{
    &Interact::ShotgunText,     &Interact::TagkeyText,    &Interact::RemoteControlText,
    &Interact::SecurityKeyText, &Interact::RedkeyText,    &Interact::PanelkeyText,
    &Interact::BluekeyText,     &Interact::SafekeyText,   &Interact::MasterKeyText,
    &Interact::HandwheelText,   &Interact::WirecuttersText, &Interact::CrowbarText,
    &Interact::AmbulanceKeyText, &Interact::AmbulanceWheelText, &Interact::SyringeGunText,
    &Interact::CosmicGunText,   &Interact::SyringeText,
};

void show(const ObjectRef& o, bool on) {
  if (o) o->setActive(on);
}
bool showing(const ObjectRef& o) { return o && o->activeSelf(); }

// Reaches a component whose type is not known here by the name of an operation. An unwired target
// is logged as a warning, an unknown name as an error; the caller is told of neither.
void callNamed(const Ref<Component>& target, std::string_view op, std::string_view what) {
  if (!target) {
    logWarning("Interact: ", what, " is not wired, ", op, " not called");
    return;
  }
  if (!callOp(*target, op)) logError("Interact: ", target->typeName(), " has no operation ", op);
}


}  // namespace

// Indexes kLabels by the enum's value, so the table must keep Item's order exactly.
ObjectRef& Interact::labelOf(Item item) { return this->*kLabels[static_cast<std::size_t>(item)]; }

// Puzzles is held by its model type, while the operations belong to a second interface that the
// cast looks for. Callers must test for null: nothing may be wired, or the object may not offer
// it.
PuzzleCalls* Interact::puzzles() const { return dynamic_cast<PuzzleCalls*>(Puzzles.get()); }
KeypadCalls* Interact::keypad() const { return dynamic_cast<KeypadCalls*>(CodeScript.get()); }
bool Interact::holding(Item item) const { return InventoryScript && InventoryScript->has(item); }

void Interact::Start() {
  const int stored = keys::TimedMode.get();
  // A stored value other than 0 makes a Timed game, but only 1 plays the obstacles' motions at
  // start. A 2 would dispatch as Timed and leave both obstacles alone.
  timed_ = stored != 0;
  timedAtStart_ = stored == 1;
  trigLayer_ = Layers::index("trig");
  // Both obstacles begin out of the way in a Timed-mode game.
  if (timedAtStart_) {
    if (Locker)
      if (auto* a = Locker->get<Animator>()) {
        a->setEnabled(true);
        a->play("OpenBrokenLocker", 0, 0.f);
      }
    if (FoldingChair)
      if (auto* a = FoldingChair->get<Animator>()) a->play("ChairMove", 0, 0.f);
  }
}

void Interact::Click() {
  // A press during the lock is lost, not queued.
  if (ClickTimer != 0.f) return;
  Clicked = true;
  ClickTimer += kClickLock;
}

// Ends both holds but keeps holdTimer and holdTimer2, so an obstacle half moved goes on from
// there. It runs on each frame that aims at nothing, so it must bear repeating.
void Interact::Clear() {
  Clicked = SeeTrap = isHolding = isHolding2 = Interacting = false;
  showTrapHold(false);
  if (FillBar) FillBar->fillAmount = 0.f;
  show(Hand, false);
  show(Ring, false);
  for (auto label : kLabels) show(this->*label, false);
  show(SyringeText, false);
  show(HoldToMove, false);
  show(HoldToMove2, false);
  if (ProgressBar) ProgressBar->object().setActive(false);
  if (ProgressBar2) ProgressBar2->object().setActive(false);
}

// The trap's hold: a button on a touch screen, the "Hold F" prompt on a desktop.
void Interact::showTrapHold(bool on) {
  if (!HoldToRemove) return;
  if (auto* image = HoldToRemove->get<Image>()) image->setEnabled(on);
  if (auto* button = HoldToRemove->get<Button>()) button->setEnabled(on);
  if (auto* prompt = HoldToRemove->get<Text>()) prompt->setEnabled(on);
}

void Interact::LateUpdate() {
  const float dt = world().time().deltaTime;
  // With holdTime2 at 3 the fill reaches 0.5 after 1.5 s of holding. Nothing here takes the fill
  // back, so setChairMoved is then called every frame and must bear that.
  if (ProgressBar2 && ProgressBar2->fillAmount >= kChairMovedAt)
    if (PuzzleCalls* p = puzzles()) p->setChairMoved();
  debounce(dt);
  keepOneLabel();
  holdObstacles(dt);
  // After holdObstacles, so E pressed now moves an obstacle from the next frame on; before aim,
  // whose Clear ends the hold once the view has left the obstacle.
  desktopKeys();

  Object* target = aim();
  if (!target) return;
  const std::string name = target->name();  // a copy: actions may rename the object
  if (timed_) dispatchTimed(*target, name);
  else dispatchNormal(*target, name);
}

Object* Interact::aim() {
  if (!Ray) return nullptr;
  // While an ending plays nothing answers: a second use of the main door would start it again.
  if (Puzzles && Puzzles->Ending) {
    Clear();
    return nullptr;
  }
  const Transform& ray = Ray->transform();
  auto hit = world().service<PhysicsWorld>().raycast(ray.position(), ray.forward(), kRayLength, layerMask);
  if (!hit || !hit->object) {
    Clear();
    return nullptr;
  }
  Object& target = *hit->object;
  // The tag must fit the mode: an "Interactable" does not answer in a Timed game, nor a
  // "TimedInteractable" in a normal one. The layer test still matters when layerMask lets "trig"
  // through.
  const bool tagged = target.compareTag(timed_ ? "TimedInteractable" : "Interactable");
  if (!tagged || target.layer() == trigLayer_) {
    Clear();
    return nullptr;
  }
  Interacting = true;
  show(Hand, true);
  show(Ring, true);
  return &target;
}

// At 60 frames per second each frame takes 0.04 / 60 = 0.00067 off, so a click's 0.01 is gone
// after about 15 frames. Click compares with exactly 0, which the clamp below provides.
void Interact::debounce(float dt) {
  if (ClickTimer > 0.f) ClickTimer -= kDebounceRate * dt;
  if (ClickTimer <= 0.f) ClickTimer = 0.f;
  else if (ClickTimer >= kClickLock) ClickTimer = kClickLock;
}

// The walk goes on after a hit, but labels already hidden no longer count as showing, so the
// earliest in kLabelOrder wins. With RedkeyText and ShotgunText both up, the red key comes first
// and hides the shotgun's. TagkeyText is not in the order: it can be hidden but hides nothing.
void Interact::keepOneLabel() {
  for (auto first : kLabelOrder) {
    if (!showing(this->*first)) continue;
    for (auto other : kExclusiveLabels)
      if (other != first) show(this->*other, false);
  }
}

void Interact::holdObstacles(float dt) {
  // One row per obstacle, rebuilt each frame. The timer is a reference to the component's own
  // holdTimer or holdTimer2, so the held time adds up across frames.
  struct Obstacle {
    bool holding;
    ObjectRef bar;
    Image* fill;
    const ObjectRef& obstacle;
    const char* state;
    float& timer;
    float limit;
    bool flattens;  // folded, it no longer stands in anyone's way
  };
  Obstacle both[] = {
      {isHolding, ProgressBar ? ProgressBar->object().ref() : ObjectRef{}, ProgressBar.get(), Locker,
       "OpenBrokenLocker", holdTimer, holdTime, false},
      {isHolding2, ProgressBar2 ? ProgressBar2->object().ref() : ObjectRef{}, ProgressBar2.get(), FoldingChair,
       "ChairMove", holdTimer2, holdTime2, true},
  };
  for (Obstacle& o : both) {
    Animator* animator = o.obstacle ? o.obstacle->get<Animator>() : nullptr;
    if (o.holding) {
      show(o.bar, true);
      if (animator) {
        animator->setEnabled(true);
        animator->play(o.state);
      }
      o.timer += dt;
      // With a holdTime of 3, 1.5 s held gives 0.5. Both hold times must stay above 0.
      if (o.fill) o.fill->fillAmount = o.timer / o.limit;
    } else if (!timed_ && animator) {
      // Not in a Timed game: a motion begun in Start has to play to its end there.
      animator->setEnabled(false);  // freezes it where it stands
    }
    // Untagged, the obstacle fails aim's tag test, so Clear ends the hold. The timers are not
    // reset, so this step repeats on later frames. As the limit is fixed, a holdTime of 6 would
    // leave the bar at 0.5 when the obstacle is done.
    if (o.timer >= kObstacleDone) {
      show(o.bar, false);
      if (o.obstacle) o.obstacle->setTag("Untagged");
    }
    // Once the fold has played out (held to the end, or by itself in a Timed game) the mesh
    // under it opens: walks and hunters may pass where it stood.
    if (o.flattens && animator && animator->isInState(o.state) && animator->normalizedTime() >= 1.f)
      if (auto* cut = o.obstacle->get<NavMeshObstacle>(); cut && cut->enabled()) cut->setEnabled(false);
  }
}

// On a desktop both hold flags are set anew each frame, so letting go of E or losing the prompt
// ends the hold. Otherwise it returns early and leaves the flags as others set them.
void Interact::desktopKeys() {
  if (!Player || !Player->PC) return;
  const Input& input = world().service<Input>();
  if ((input.getKeyUp(Key::Q) || input.getKeyUp(Key::Space)) && InventoryScript) InventoryScript->Drop();
  const bool e = input.getKey(Key::E);
  isHolding = e && HoldToMove && HoldToMove->activeSelf();
  isHolding2 = e && HoldToMove2 && HoldToMove2->activeSelf();
}

// Takes the click as it reads it: a second call in the same frame gets false. Call it only in a
// branch that will act, or the press is lost.
bool Interact::consume() {
  if (!Clicked) return false;
  Clicked = false;
  return true;
}

void Interact::showMessage(PuzzleCalls::Message message) {
  PuzzleCalls* p = puzzles();
  if (!p) return;
  if (Object* o = p->messageObject(message)) o->setActive(true);
  // A non-null p already proves that Puzzles is set, so it needs no test here.
  Puzzles->TextFadeOut();
}

bool Interact::elevatorButton(const std::string& name) const {
  return name == "ElevatorButtonFirstFloor" || name == "ElevatorButtonSecondFloor" ||
         name == "ElevatorButtonThirdFloor";
}

// The last branch takes the third floor for granted, so the caller must have checked the name with
// elevatorButton. The press is spent and the button animated even with no puzzle manager.
void Interact::pressElevatorButton(Object& hit, const std::string& name) {
  if (!Clicked) return;
  if (PuzzleCalls* p = puzzles()) {
    if (name == "ElevatorButtonFirstFloor") p->FirstFloorButtonPressed();
    else if (name == "ElevatorButtonSecondFloor") p->SecondFloorButtonPressed();
    else p->ThirdFloorButtonPressed();
  }
  Clicked = false;
  if (auto* a = hit.get<Animator>()) a->play("ButtonUse", 0, 0.f);
}

// Another tagged object still gets the button and ring from aim, but a click on it stays pending
// until something consumes it or Clear drops it.
void Interact::dispatchTimed(Object& hit, const std::string& name) {
  if (name == "FixGeneratorButton") {
    if (consume() && TimedModeController) TimedModeController->RepairGenerator();
  } else if (elevatorButton(name)) {
    pressElevatorButton(hit, name);
  }
}

// The object's name is the key and the first match wins. Apart from the keypad digits and the item
// lookup, names are compared whole, so an object renamed in the scene still shows the button but
// does nothing.
void Interact::dispatchNormal(Object& hit, const std::string& name) {
  PuzzleCalls* p = puzzles();
  // A puzzle operation on a click; the click is consumed first.
  auto onClick = [&](void (PuzzleCalls::*op)()) {
    if (!consume()) return;
    if (p) (p->*op)();
    else logWarning("Interact: the puzzle manager is not wired, ", name, " does nothing");
  };

  if (name == "BoxOpen") {
    if (!consume()) return;
    if (holding(Item::Crowbar)) {
      // An opened box stops answering the ray; otherwise each further click would play the
      // animation again.
      hit.setTag("Untagged");
      if (auto* a = hit.get<Animation>()) a->play("Open");
    } else {
      showMessage(PuzzleCalls::Message::NeedCrowbarText);
    }
  } else if (name == "PlaceWheelTrigger") {
    onClick(&PuzzleCalls::PlaceWheel);
  } else if (name == "HangLockGarage") {
    onClick(&PuzzleCalls::OpenGarage);
  } else if (name == "GasValveWheel") {
    onClick(&PuzzleCalls::ShutDownGas);
  } else if (name == "GarageDoorHandle") {
    onClick(&PuzzleCalls::OpenGarageDoor);
  } else if (name == "DoorParentDouble1" || name == "DoorParentDouble2") {
    if (consume())
      if (auto* door = hit.getInParent<DoubleDoorManager>()) door->CheckDoor();
  } else if (name == "RemoteLock") {
    if (holding(Item::RemoteControl)) show(Hand, false);  // used through its own button
    else if (consume()) callNamed(ControlRoomScript, "CheckControlRoom", "ControlRoomScript");
  } else if (name == "DoorParent") {
    if (consume())
      if (auto* door = hit.get<DoorManager>()) door->CheckDoor();
  } else if (name == "RedDoorParent") {
    onClick(&PuzzleCalls::CheckRedDoor);
  } else if (name == "BlueDoorParent") {
    onClick(&PuzzleCalls::CheckBlueDoor);
  } else if (name == "SecurityDoorParent") {
    onClick(&PuzzleCalls::CheckSecurityDoor);
  } else if (name == "BearTrap(Clone)") {
    // A trap takes no click. aim shows the interact button every frame, so it is hidden again
    // here, and the hold prompt stands in its place until Clear takes it away.
    show(Hand, false);
    SeeTrap = true;
    if (FillBar) FillBar->setEnabled(true);
    showTrapHold(true);
  } else if (name == "ShotgunParent" || name == "ShotgunParent(Clone)") {
    show(ShotgunText, true);
    if (Clicked) pickUp(hit, Item::Shotgun);
  } else if (name == "Ammo") {
    shells(hit);
  } else if (auto item = itemByObjectName(name)) {
    show(labelOf(*item), true);
    if (Clicked) pickUp(hit, *item);
  } else if (name == "Syringe") {
    dart(hit);
  } else if (name.size() == 6 && name.starts_with("BTN_0") && std::isdigit(static_cast<unsigned char>(name[5]))) {
    // The test above leaves one digit at index 5: "BTN_07" calls B(7).
    if (consume())
      if (KeypadCalls* k = keypad()) k->B(name[5] - '0');
  } else if (name == "Submit" || name == "Reset") {
    if (consume())
      if (KeypadCalls* k = keypad()) name == "Submit" ? k->Submit() : k->Reset();
  } else if (name == "WheelPlace") {
    onClick(&PuzzleCalls::CheckHandle);
  } else if (name == "handler") {
    if (!consume()) return;
    // The flag is set, not toggled: a second click leaves it as it is and plays the sound again.
    if (auto* s = hit.get<Switch>()) s->TurnedOff = true;
    if (p) p->playOnce(PuzzleCalls::Sound::LightOff);
  } else if (name == "CuttedWire") {
    onClick(&PuzzleCalls::CheckElectricity);
  } else if (name == "SafedoorHolder") {
    onClick(&PuzzleCalls::CheckSafe);
  } else if (name == "PanelKeyPlace") {
    onClick(&PuzzleCalls::CheckPanel);
  } else if (name == "HangLock") {
    onClick(&PuzzleCalls::CheckDoorLock);
  } else if (name == "CosmicGunPlace") {
    onClick(&PuzzleCalls::PlaceCosmicGun);
  } else if (name == "CosmicGunBreakButton") {
    onClick(&PuzzleCalls::BreakCosmicGun);
  } else if (name == "DeliverTrainButton") {
    onClick(&PuzzleCalls::CheckPanelButton);
  } else if (name == "MainDoor") {
    onClick(&PuzzleCalls::CheckMainDoor);
  } else if (name == "PlaceValveTrigger") {
    onClick(&PuzzleCalls::PlaceValve);
  } else if (name == "LockerDoorOpen") {
    if (consume()) {
      if (auto* locker = hit.get<LockersManager>()) locker->FadeLocker();
      else logWarning("Interact: ", hit.name(), " has no LockersManager");
    }
  } else if (name == "CabinetDoor") {
    if (consume())
      if (auto* cabinet = hit.get<Cabinet>()) cabinet->Open();
  } else if (name == "Plank") {
    if (!consume()) return;
    if (holding(Item::Crowbar)) removePlank(hit);
    else showMessage(PuzzleCalls::Message::NeedCrowbarText);
  } else if (name == "BrokenLocker") {
    // The hold prompt replaces the button and ring. desktopKeys accepts E only while that prompt
    // is active, so a hold can start on the next frame.
    show(Hand, false);
    show(HoldToMove, true);
    if (ProgressBar) ProgressBar->object().setActive(true);
    show(Ring, false);
  } else if (name == "MovingChair") {
    show(Hand, false);
    show(HoldToMove2, true);
    if (ProgressBar2) ProgressBar2->object().setActive(true);
    show(Ring, false);
  } else if (name == "Flush") {
    if (!consume()) return;
    if (Audio) Audio->playOneShot(ClipLibrary::shared().clip(Flush));
    if (Noise) world().instantiate(*Noise, hit.transform().position(), hit.transform().rotation());
  } else if (name == "Lever") {
    onClick(&PuzzleCalls::SecretGate);
  } else if (elevatorButton(name)) {
    pressElevatorButton(hit, name);
  }
}

// The flag goes down before anything else can read it, so one press takes one item. After destroy,
// hit is not used again: Take works from the item kind alone.
void Interact::pickUp(Object& hit, Item item) {
  show(labelOf(item), false);
  Clicked = false;
  show(Drop, true);
  if (item == Item::SryingeGun) show(ShootButtonSryinge, true);
  if (item == Item::CosmicGun) show(ShootButtonCosmicGun, true);
  if (InventoryScript) InventoryScript->Check();
  if (item == Item::Shotgun) show(ShootButton, true);
  world().destroy(hit);
  if (InventoryScript) InventoryScript->Take(item);
  if (item == Item::Shotgun) show(AmmoSlots, true);
  if (item == Item::RemoteControl && InventoryScript) show(InventoryScript->UseButton, true);
  // The flag is set even with no puzzle manager wired, so the pop-up has one chance, at the first
  // cosmic gun taken.
  if (item == Item::CosmicGun && !ItemFirstPop) {
    if (PuzzleCalls* p = puzzles()) p->SomethingInsidePopUp();
    ItemFirstPop = true;
  }
}

// Shells: a full shotgun (2) says so, and the click stays pending until the player looks away.
void Interact::shells(Object& hit) {
  const bool gun = holding(Item::Shotgun);
  const int left = ShotgunScript ? ShotgunScript->bulletsLeft : 0;
  if (Clicked && gun && left == 2) showMessage(PuzzleCalls::Message::HaveAmmo);
  if (!Clicked) return;
  if (gun) {
    // At 2 the shells stay where they are; at 0 or 1 they are used up, with a single Reload
    // whatever the count.
    if (left > 1) return;
    Clicked = false;
    world().destroy(hit);
    if (ShotgunScript) ShotgunScript->Reload();
  } else {
    // The click is not consumed here either, so the message is asked for again each frame until
    // the view moves off.
    showMessage(PuzzleCalls::Message::NeedShotgunText);
  }
}

// A dart: the syringe gun holds one.
void Interact::dart(Object& hit) {
  show(SyringeText, true);
  const bool gun = holding(Item::SryingeGun);
  const int left = SyringeGunScript ? SyringeGunScript->bulletsLeft : 0;
  if (Clicked && gun && left == 1) showMessage(PuzzleCalls::Message::HaveAmmo);
  if (!Clicked) return;
  if (gun) {
    // Only an empty gun takes the dart; at 1 it stays in the world.
    if (left != 0) return;
    show(SyringeText, false);
    Clicked = false;
    world().destroy(hit);
    if (SyringeGunScript) SyringeGunScript->Reload();
  } else {
    showMessage(PuzzleCalls::Message::NeedSyringeText);
  }
}

void Interact::removePlank(Object& plank) {
  knockPlankLoose(plank, Player ? &Player->object() : nullptr);
  if (PuzzleCalls* p = puzzles()) p->playOnce(PuzzleCalls::Sound::RemovePlankSound);
}

// Start works out timed_, timedAtStart_ and trigLayer_, so they are not listed.
void Interact::inspect(Inspector& in) {
  inspectInteract(in);
  in.field("Ray", Ray);
  in.field("Ring", Ring);
  in.field("Hand", Hand);
  in.field("Drop", Drop);
  in.field("ShootButton", ShootButton);
  in.field("ShootButtonSryinge", ShootButtonSryinge);
  in.field("ShootButtonCosmicGun", ShootButtonCosmicGun);
  in.field("AmmoSlots", AmmoSlots);
  in.field("FillBar", FillBar);
  in.field("HoldToRemove", HoldToRemove);
  in.field("ValveText", ValveText);
  in.field("CrowbarText", CrowbarText);
  in.field("TagkeyText", TagkeyText);
  in.field("RedkeyText", RedkeyText);
  in.field("BluekeyText", BluekeyText);
  in.field("SafekeyText", SafekeyText);
  in.field("HandwheelText", HandwheelText);
  in.field("PanelkeyText", PanelkeyText);
  in.field("ShotgunText", ShotgunText);
  in.field("SyringeGunText", SyringeGunText);
  in.field("SecurityKeyText", SecurityKeyText);
  in.field("CosmicGunText", CosmicGunText);
  in.field("MasterKeyText", MasterKeyText);
  in.field("SyringeText", SyringeText);
  in.field("AmbulanceKeyText", AmbulanceKeyText);
  in.field("AmbulanceWheelText", AmbulanceWheelText);
  in.field("RemoteControlText", RemoteControlText);
  in.field("WirecuttersText", WirecuttersText);
  in.field("Noise", Noise);
  in.field("Audio", Audio);
  in.field("Flush", Flush);
  in.field("TimedModeController", TimedModeController);
  in.field("InventoryScript", InventoryScript);
  in.field("SyringeGunScript", SyringeGunScript);
  in.field("ShotgunScript", ShotgunScript);
  in.field("Puzzles", Puzzles);
  in.field("ControlRoomScript", ControlRoomScript);
  in.field("CodeScript", CodeScript);
  in.field("Player", Player);
  // The inspector is handed a signed int, so the mask makes a round trip through a copy and is
  // written back after the call. The default ~0u goes in as -1 and comes back unchanged.
  int mask = static_cast<int>(layerMask);
  in.field("layerMask", mask);
  layerMask = static_cast<unsigned>(mask);
  in.field("Locker", Locker);
  in.field("FoldingChair", FoldingChair);
  in.field("ProgressBar", ProgressBar);
  in.field("ProgressBar2", ProgressBar2);
  in.field("Clicked", Clicked);
  in.field("ClickTimer", ClickTimer);
  in.field("ItemFirstPop", ItemFirstPop);
  in.field("holdTime", holdTime);
  in.field("holdTime2", holdTime2);
  in.field("holdTimer", holdTimer);
  in.field("holdTimer2", holdTimer2);
  // Makes Clear callable by its name, the way callNamed reaches operations of other components.
  in.op("Clear", [this] { Clear(); });
}

}  // namespace lk
