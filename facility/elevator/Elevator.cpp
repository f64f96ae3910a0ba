/*
 * Runs the player's elevator as a small state machine driven by triggers, button clicks, delayed
 * calls and a per-frame refresh. Stepping into a cabin freezes the player and fades the panel in;
 * Submit then waits, glides the player to the chosen floor and releases them, while Cancel glides
 * them out of the cabin instead. A call button moves the elevator without the player, after the
 * same wait. Both paths end by changing currentFloorTeller2, and Update turns that number into
 * open doors, indicator texts and call button tags. Teleporting and CancelBool tell the shared
 * glide which kind of move it is making.
 */
#include "facility/elevator/Elevator.h"

#include <algorithm>
#include <charconv>

#include "facility/elevator/ElevatorItemsHolder.h"
#include "facility/puzzles/PuzzlesManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Inspector.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "player/MovementController.h"
#include "setup/DaysManager.h"
#include "setup/StoredKeys.h"
#include "timed/manager/TimedModeManager.h"

namespace lk {

// buildElevator fills the button references after it has added this component, so the clicks are
// wired here and not at creation.
void Elevator::Start() {
  if (UpButton) UpButton->onClick.add([this] { UpFloor(); });
  if (DownButton) DownButton->onClick.add([this] { DownFloor(); });
  if (CancelButton) CancelButton->onClick.add([this] { Cancel(); });
  if (SubmitButton) SubmitButton->onClick.add([this] { Submit(); });
}

// ---------------------------------------------------------------- frame update

void Elevator::Update() {
  // Runs first, so that panelLocks sees the zeroed alpha in the same frame and switches both
  // groups off.
  shutForCapture();
  showFloors();
  panelLocks();
  driveDoors();
  tagCallButtons();
}

// The day cycle hides the panel when a capture begins; neither a fade still running nor a ride
// asked for may bring it back while the player is carried off to wake up elsewhere.
void Elevator::shutForCapture() {
  if (!Puzzles || !Puzzles->Days || !Puzzles->Days->InProgress) return;
  Tween& tween = world().service<Tween>();
  for (CanvasGroup* group : {Panel.get(), Buttons.get()})
    if (group) {
      // The fade has to go before alpha is zeroed; left running, it would go on writing its own
      // values over the zero.
      tween.cancel(*group);
      group->alpha = 0.f;
    }
  cancelInvoke("TeleportPlayer");
}

void Elevator::showFloors() {
  // The panel number is rewritten from currentFloor every frame, so currentFloor is the real
  // choice and the text only mirrors it.
  if (Floor_Num) Floor_Num->text = std::to_string(currentFloor);
  const std::string here = std::to_string(currentFloorTeller2);
  for (Text* t : {ElevatorFloorTeller1.get(), ElevatorFloorTeller2.get(), ElevatorFloorTeller3.get()})
    if (t) t->text = here;
}

void Elevator::panelLocks() {
  // Between the two thresholds a group keeps its last setting, so a fade does not flicker it.
  if (Panel) {
    // With a fade in, the panel at alpha 0.7 is still locked; with a fade out, at 0.7 it still
    // takes input and lets go only at 0.4.
    if (Panel->alpha >= 0.9f) Panel->interactable = Panel->blocksRaycasts = true;
    else if (Panel->alpha <= 0.4f) Panel->interactable = Panel->blocksRaycasts = false;
  }
  if (Buttons) {
    // The buttons are stricter: they unlock only when fully opaque and lock again as soon as a
    // fade out takes them below 0.9.
    if (Buttons->alpha == 1.f) Buttons->interactable = Buttons->blocksRaycasts = true;
    else if (Buttons->alpha < 0.9f) Buttons->interactable = Buttons->blocksRaycasts = false;
  }
}

void Elevator::driveDoors() {
  // A number outside 1 to 3 leaves all doors as they are, instead of closing every one of them.
  if (currentFloorTeller2 < 1 || currentFloorTeller2 > 3) return;
  Animator* doors[] = {Door1.get(), Door2.get(), Door3.get()};
  for (int i = 0; i < 3; ++i) {
    if (!doors[i]) continue;
    const char* state = i + 1 == currentFloorTeller2 ? "Open" : "Close";
    // The doors' own rumble, once per move (the state is asked for every frame).
    if (!doors[i]->isInState(state)) playOnce(doors[i]->object().get<AudioSource>(), DoorSound);
    // Played after the sound check, because switching the state first could make isInState true
    // and the rumble would be lost.
    doors[i]->play(state);
  }
}

void Elevator::tagCallButtons() {
  // The button on the floor where the elevator stands loses its tag, as there is nothing to call.
  // With currentFloorTeller2 at 2, buttons 1 and 3 are usable and button 2 is "Untagged".
  if (currentFloorTeller2 < 1 || currentFloorTeller2 > 3) return;
  const char* usable = keys::TimedMode.get() != 0 ? "TimedInteractable" : "Interactable";
  Object* buttons[] = {ElevatorButton1.get(), ElevatorButton2.get(), ElevatorButton3.get()};
  for (int i = 0; i < 3; ++i)
    if (buttons[i]) buttons[i]->setTag(i + 1 == currentFloorTeller2 ? "Untagged" : usable);
}

// ---------------------------------------------------------------- stepping in

void Elevator::OnTriggerEnter(Collider& other) {
  // The glide carries the player into the destination cabin's trigger; without this check the
  // arrival would fade the panel in again and freeze the player.
  if (Teleporting) return;
  const std::string& name = other.object().name();
  int floor = 0;
  if (name == "FirstFloor") floor = 1;
  else if (name == "SecondFloor") floor = 2;
  else if (name == "ThirdFloor") floor = 3;
  if (floor == 0) return;
  // Both start equal, so Submit does nothing until the player picks another floor.
  currentFloor = realcurrentFloor = floor;
  FadeInPanel();
}

// ---------------------------------------------------------------- the panel's buttons

bool Elevator::parseFloor(const std::string& text, int& out) {
  // The whole text must be a number: "2" passes, while "2F" stops at the F and fails, as does an
  // empty text. A failed parse can still have written to out, so the callers reset it.
  const char* first = text.data();
  const char* last = first + text.size();
  auto [end, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && end == last;
}

void Elevator::UpFloor() {
  if (!Floor_Num || !parseFloor(Floor_Num->text, currentFloor)) {
    // The 0 shows on the panel at the next frame and parses again, so one more press of the up
    // button leads to floor 1.
    currentFloor = 0;
    logError("Floor_Num text is not a valid number.");
    return;
  }
  // The top floor is the size of floors; with three entries, a press at 3 changes nothing.
  if (currentFloor < static_cast<int>(floors.size())) {
    ++currentFloor;
    Floor_Num->text = std::to_string(currentFloor);
  }
}

void Elevator::DownFloor() {
  if (!Floor_Num || !parseFloor(Floor_Num->text, currentFloor)) {
    currentFloor = 0;
    logError("Floor_Num text is not a valid number.");
    return;
  }
  if (currentFloor > 1) {
    --currentFloor;
    Floor_Num->text = std::to_string(currentFloor);
  }
}

void Elevator::Submit() {
  if (currentFloor == realcurrentFloor) return;
  playOnce(Sound.get(), ElevatorSound);
  // Only the buttons go now; the panel with the floor number stays up until the glide ends.
  FadeOutButtons();
  // A rider cannot be caught.
  if (Player) Player->PlayerCanGetHit = false;
  // The player stays safe from hits through the 3 s wait, the 0.5 s glide and the 1 s before
  // Clear, about 4.5 s in all.
  invoke("TeleportPlayer", kCallDelay, [this] { TeleportPlayer(); });
}

void Elevator::Cancel() {
  // Stepping out calls off a ride already asked for.
  if (isInvoking("TeleportPlayer")) {
    cancelInvoke("TeleportPlayer");
    if (Player) Player->PlayerCanGetHit = true;
  }
  // Must be set before the glide starts: it keeps SmoothTeleport from dragging the cabin's items
  // along to the spot outside.
  CancelBool = true;
  FadeOutPanel();
  FadeOutButtons();
  PlayerCancelled();
}

// ---------------------------------------------------------------- the ride

void Elevator::TeleportPlayer() {
  // Set ahead of the glide, which reads it at its end to tell a ride from a cancel, and which
  // OnTriggerEnter checks on the way.
  Teleporting = true;
  if (currentFloor >= 1 && currentFloor <= static_cast<int>(floors.size())) {
    if (const ObjectRef& spot = floors[static_cast<std::size_t>(currentFloor - 1)].playerLocation) {
      const Transform& t = spot->transform();
      startSequence("SmoothTeleport", SmoothTeleport(t.position(), t.rotation()));
    }
  }
  OpenCurrentFloorDoors();
}

void Elevator::OpenCurrentFloorDoors() {
  for (int floor = 1; floor <= static_cast<int>(floors.size()); ++floor)
    if (floor == currentFloor) CallElevator(floor);
}

void Elevator::PlayerCancelled() {
  if (realcurrentFloor < 1 || realcurrentFloor > static_cast<int>(floors.size())) return;
  // Uses the cabin the player stands in, not the floor chosen on the panel, so a changed choice
  // does not affect where they step out.
  if (const ObjectRef& spot = floors[static_cast<std::size_t>(realcurrentFloor - 1)].cancelLocation) {
    const Transform& t = spot->transform();
    startSequence("SmoothTeleport", SmoothTeleport(t.position(), t.rotation()));
  }
}

// Moves the previous target into currentFloorTeller2 before storing the new one. On a ride from 1
// to 3 this gives 1 and 3, so the doors at 1 stay open until SmoothTeleport sets 3. After a call
// button, currentFloorTeller already holds the floor, so both become that floor and its doors open
// at once.
void Elevator::CallElevator(int floor) {
  if (floor < 1 || floor > static_cast<int>(floors.size())) return;
  currentFloorTeller2 = currentFloorTeller;
  currentFloorTeller = floor;
  if (const ObjectRef& spot = floors[static_cast<std::size_t>(floor - 1)].playerLocation)
    TeleportItems(spot->transform().position(), spot->transform().rotation());
}

// Has no delay of its own; callButton schedules it. The floor is read when it fires, so a second
// press during the wait changes the target.
void Elevator::CallElevatorWithDelay() {
  if (currentFloorTeller >= 1 && currentFloorTeller <= 3) CallElevator(currentFloorTeller);
}

void Elevator::TeleportItems(const Vec3& position, const Quat& rotation) {
  for (ElevatorItemsHolder* h :
       {elevatorTriggerHandler1.get(), elevatorTriggerHandler2.get(), elevatorTriggerHandler3.get()})
    if (h) h->TeleportInteractableObjects(position, rotation);
}

// Shared by rides and cancels. The pose is taken by value because the sequence runs on over later
// frames, after the caller has returned.
Sequence Elevator::SmoothTeleport(Vec3 position, Quat rotation) {
  Object& rider = Player ? Player->object() : object();
  const Vec3 fromPosition = rider.transform().position();
  const Quat fromRotation = rider.transform().rotation();
  float elapsed = 0.f;
  while (elapsed < kMoveSeconds) {
    const float t = std::clamp(elapsed / kMoveSeconds, 0.f, 1.f);
    // At 0.25 s of the 0.5 s, t is 0.5 and the player is halfway. Items are not blended: they go
    // straight to the final pose.
    placePlayer(glm::mix(fromPosition, position, t), glm::slerp(fromRotation, rotation, t));
    if (!CancelBool) TeleportItems(position, rotation);
    elapsed += world().time().deltaTime;
    co_await nextFrame();
  }
  // The loop's last step has t below 1, so the exact pose is set once more here.
  placePlayer(position, rotation);
  // Gives back the movement that FadeInPanel took away.
  if (Player) {
    Player->CanMove = true;
    Player->CanSlide = true;
  }
  CancelBool = false;
  // A cancelled visit leaves the elevator where it stood; only a ride moves the doors and
  // indicators to the new floor.
  if (Teleporting) currentFloorTeller2 = currentFloor;
  FadeOutPanel();
  FadeOutButtons();
  // Teleporting holds for one more second, so a trigger entered on arrival is still ignored.
  invoke("Clear", 1.f, [this] { Clear(); });
}

void Elevator::Clear() {
  Teleporting = false;
  if (Player) Player->PlayerCanGetHit = true;
}

void Elevator::placePlayer(const Vec3& position, const Quat& rotation) {
  // Without a Player reference the component's own object is moved; buildElevator puts this
  // component on the player.
  Object& rider = Player ? Player->object() : object();
  // The controller keeps its own capsule: move it, not just the transform.
  if (auto* body = rider.get<CharacterController>()) body->teleport(position);
  else rider.transform().setPosition(position);
  rider.transform().setRotation(rotation);
}

// ---------------------------------------------------------------- the panel

void Elevator::fade(CanvasGroup* group, float to) {
  if (group) world().service<Tween>().fadeAlpha(*group, to, kFadeSeconds);
}

void Elevator::FadeInPanel() {
  fade(Panel.get(), 1.f);
  fade(Buttons.get(), 1.f);
  // Movement stays off until a glide ends, so the player leaves the panel through Submit or
  // Cancel.
  if (Player) {
    Player->CanMove = false;
    Player->CanSlide = false;
  }
}
void Elevator::FadeOutPanel() { fade(Panel.get(), 0.f); }
void Elevator::FadeInButtons() { fade(Buttons.get(), 1.f); }
void Elevator::FadeOutButtons() { fade(Buttons.get(), 0.f); }

// ---------------------------------------------------------------- call buttons

bool Elevator::generatorFixed() const {
  // Only the Timed mode has a generator to break; without its manager there is no power.
  if (keys::TimedMode.get() == 0) return true;
  return Puzzles && Puzzles->TimedModeController && Puzzles->TimedModeController->GeneratorFixed;
}

// Checks the generator first, then the chair; a failed check shows its own message and calls
// nothing.
void Elevator::callButton(int floor) {
  playOnce(PlayerAudio.get(), ElevatorButtonSound);
  Object* message = nullptr;
  if (!generatorFixed()) {
    message = Puzzles ? Puzzles->FixGeneratorFirst.get() : nullptr;
  } else if (Puzzles && Puzzles->ChairMoved) {
    invoke("CallElevatorWithDelay", kCallDelay, [this] { CallElevatorWithDelay(); });
    // Pressing 3 while it stands at 1 sets the target now, but currentFloorTeller2 stays 1 for the
    // 3 s wait, so the doors do not move early.
    currentFloorTeller = floor;
    playOnce(Sound.get(), ElevatorSound);
    return;
  } else {
    message = Puzzles ? Puzzles->ElevatorStuckText.get() : nullptr;
  }
  if (message) message->setActive(true);
  if (Puzzles) Puzzles->TextFadeOut();
}

void Elevator::playOnce(AudioSource* source, const std::string& clip) {
  if (source) source->playOneShot(ClipLibrary::shared().clip(clip));
}

// ---------------------------------------------------------------- inspector

void Elevator::inspect(Inspector& in) {
  // The floors list is not among these fields; buildElevator fills it in code.
  in.field("Teleporting", Teleporting);
  in.field("CancelBool", CancelBool);
  in.field("currentFloorTeller2", currentFloorTeller2);
  in.field("currentFloorTeller", currentFloorTeller);
  in.field("currentFloor", currentFloor);
  in.field("realcurrentFloor", realcurrentFloor);
  in.field("ElevatorButton1", ElevatorButton1);
  in.field("ElevatorButton2", ElevatorButton2);
  in.field("ElevatorButton3", ElevatorButton3);
  in.field("Panel", Panel);
  in.field("Buttons", Buttons);
  in.field("UpButton", UpButton);
  in.field("DownButton", DownButton);
  in.field("SubmitButton", SubmitButton);
  in.field("CancelButton", CancelButton);
  in.field("Player", Player);
  in.field("elevatorTriggerHandler1", elevatorTriggerHandler1);
  in.field("elevatorTriggerHandler2", elevatorTriggerHandler2);
  in.field("elevatorTriggerHandler3", elevatorTriggerHandler3);
  in.field("Floor_Num", Floor_Num);
  in.field("ElevatorFloorTeller1", ElevatorFloorTeller1);
  in.field("ElevatorFloorTeller2", ElevatorFloorTeller2);
  in.field("ElevatorFloorTeller3", ElevatorFloorTeller3);
  in.field("Door1", Door1);
  in.field("Door2", Door2);
  in.field("Door3", Door3);
  in.field("Sound", Sound);
  in.field("ElevatorSound", ElevatorSound);
  in.field("ElevatorButtonSound", ElevatorButtonSound);
  in.field("DoorSound", DoorSound);
  in.field("Puzzles", Puzzles);
  in.field("PlayerAudio", PlayerAudio);
  in.op("UpFloor", [this] { UpFloor(); });
  in.op("DownFloor", [this] { DownFloor(); });
  in.op("Submit", [this] { Submit(); });
  in.op("Cancel", [this] { Cancel(); });
  in.op("CallElevatorWithDelay", [this] { CallElevatorWithDelay(); });
  in.op("OpenCurrentFloorDoors", [this] { OpenCurrentFloorDoors(); });
  // Run from here, the ride skips Submit's wait and its check for the same floor.
  in.op("TeleportPlayer", [this] { TeleportPlayer(); });
  in.op("PlayerCancelled", [this] { PlayerCancelled(); });
  in.op("Clear", [this] { Clear(); });
  in.op("FadeInPanel", [this] { FadeInPanel(); });
  in.op("FadeOutPanel", [this] { FadeOutPanel(); });
  in.op("FadeInButtons", [this] { FadeInButtons(); });
  in.op("FadeOutButtons", [this] { FadeOutButtons(); });
  in.op("FirstFloorButtonPressed", [this] { FirstFloorButtonPressed(); });
  in.op("SecondFloorButtonPressed", [this] { SecondFloorButtonPressed(); });
  in.op("ThirdFloorButtonPressed", [this] { ThirdFloorButtonPressed(); });
}

}  // namespace lk
