// A bare game controller for the puzzle tests: the real puzzle manager, inventory, switches,
// live electricity and train countdown, the 27 message objects and every puzzle object it
// touches, each a plain object (with an animator where the manager plays one).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "facility/endings/Countdown.h"
#include "facility/hazards/ElectricShock.h"
#include "facility/endings/InTrain.h"
#include "facility/interaction/Inventory.h"
#include "facility/puzzles/PuzzlesKit.h"
#include "facility/puzzles/PuzzlesManager.h"
#include "facility/puzzles/Switch.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "setup/StoredKeys.h"
#include "tests/unit/test_prefs.h"

namespace lk::test {

// Builds a small world around one PuzzlesManager and lets a test move it forward frame by frame. A
// test sets prefs, calls build() once, then changes the manager's state directly or through its
// objects, steps time with frames() or seconds(), and reads the result with showing(), shown() and
// shocking(). The objects come from make(), animated() and renderer() and are handed to the
// manager's public fields, so no scene or asset is loaded here. Until build() has run, the
// pointers at the end are null and the helpers that use them must not be called.
struct PuzzlesFixture : ::testing::Test {
  static constexpr float kFrame = 1.f / 60.f;


  Object& make(const std::string& name, bool active = true, Object* parent = nullptr) {
    Object& o = world.create(name, parent);
    o.setActive(active);
    return o;
  }
  Animator& animated(const std::string& name, std::initializer_list<std::string_view> states) {
    return addPuzzleAnimator(make(name), states);
  }
  // Each renderer gets a Material of its own, so a change the manager makes to one object's
  // material cannot show up on another.
  MeshRenderer& renderer(const std::string& name) {
    MeshRenderer& r = make(name).add<MeshRenderer>();
    r.setMaterial(std::make_shared<Material>());
    return r;
  }

  // Builds the controller; set prefs first (the start-up reads "TimedMode").
  void build() {
    // The scope lasts until build() returns, so all the objects and references below are put in
    // place inside it.
    World::BuildScope scope(world);
    controller = &make("GameController");
    inventory = &controller->add<Inventory>();
    pm = &controller->add<PuzzlesManager>();
    pm->InventoryManager = inventory;
    AudioSource& audio = controller->add<AudioSource>();
    // Keeps the source from starting by itself, so any playback comes from what the test sets off.
    audio.playOnAwake = false;
    pm->Audio = &audio;

    Object& messages = make("Messages");
    for (int i = 0; i < PuzzlesManager::kMessages; ++i) {
      // Entry i of puzzleMessages() names the object that goes into slot i of messages(), so both
      // must keep the same order. The objects start inactive, which makes showing() empty until a
      // message is put up.
      Object& m = make(std::string(puzzleMessages()[i].name), false, &messages);
      *pm->messages()[static_cast<std::size_t>(i)] = m;
    }
    for (Item kind : {Item::Handwheel, Item::Safekey, Item::PanelKey, Item::AmbulanceWheel, Item::CosmicGun,
                      Item::GasValve, Item::Wirecutters, Item::Tagkey, Item::Masterkey}) {
      // handOf() gives access to the inventory's slot for that kind, and the assignment fills it.
      // The objects start inactive: nothing is held at first.
      inventory->handOf(kind) = make(std::string(itemInfo(kind).heldName), false);
    }
    inventory->DropButton = make("Drop", false);
    inventory->ShootButtonCosmicGun = make("ShootButtonCosmicGun", false);

    Switch* switches[4];
    for (int i = 0; i < 4; ++i) {
      // All four share one name, so a lookup by name cannot tell them apart; tests reach them
      // through Switch1 to Switch4.
      Object& s = make("handler");
      s.setTag("Interactable");
      addPuzzleAnimator(s, {"HandleDown", "HandleUp"});
      switches[i] = &s.add<Switch>();
    }
    pm->Switch1 = switches[0];
    pm->Switch2 = switches[1];
    pm->Switch3 = switches[2];
    pm->Switch4 = switches[3];
    Object& live = make("LiveWireTrigger");
    live.add<BoxCollider>().isTrigger = true;
    // Kept in a member as well as in the manager, because shocking() asks this component whether
    // its sequence is running.
    shock = &live.add<ElectricityTrigger>();
    pm->ShockScript = shock;

    pm->HandlePlace = make("WheelPlace");
    pm->HandlePlace->setTag("Interactable");
    pm->PlacedHandle = make("PlacedHandle", false);
    pm->MetalDoor = &animated("MetalDoor", {"Closed", "Open"});
    pm->CuttedWire = make("CuttedWire");
    pm->Sparks = make("Sparks", false);
    pm->DoorSparks = make("DoorSparks");
    pm->PanelSparks = make("PanelSparks");
    pm->ElectricityBox = &renderer("ElectricityBox");
    pm->Safe = &animated("SafedoorHolder", {"Closed", "OpenSafe"});
    pm->Safe->object().setTag("Interactable");
    pm->PlacedSafeKey = make("PlacedSafeKey", false);
    pm->PanelKeyPlace = make("PanelKeyPlace");
    pm->PanelKeyPlace->setTag("Interactable");
    pm->PlacedPanelKey = make("PlacedPanelKey", false);
    pm->TrainKeyPlace = &renderer("TrainKeyPlace");
    pm->CTRL_CRT = make("CTRL_CRT", false);
    pm->PanelButton = &animated("DeliverTrainButton", {"Idle", "FinalButtonPress"});
    pm->PanelButton->object().setTag("Interactable");
    pm->TrainButtton = &renderer("TrainButtton");
    pm->Timer = make("Timer", false);
    Countdown& countdown = make("TrainStation").add<Countdown>();
    // The component is switched off while its object stays active, so the countdown does not run
    // from the first frame; something has to enable it.
    countdown.setEnabled(false);
    pm->TrainCoundown = &countdown;
    pm->DoorLock = make("HangLock");
    pm->DoorLock->setTag("Interactable");
    // A kinematic body is not moved by gravity, so the lock stays in place until this flag is
    // cleared.
    pm->DoorLock->add<Rigidbody>().isKinematic = true;
    pm->GarageLock = make("HangLockGarage");
    pm->GarageLock->setTag("Interactable");
    pm->GarageLock->add<Rigidbody>().isKinematic = true;
    pm->GarageDoorHandle = make("GarageDoorHandle");
    pm->GarageDoorHandle->setTag("Interactable");
    pm->CarWheelPlace = make("PlaceWheelTrigger");
    pm->PlacedCarWheel = make("PlacedCarWheel");
    pm->CosmicGunPlace = make("CosmicGunPlace");
    pm->PlacedCosmicGun = make("PlacedCosmicGun", false);
    pm->BrokenCosmicGun = make("BrokenCosmicGun", false);
    pm->BreakEffects = make("BreakEffects", false);
    pm->BreakCosmicGunButton = make("CosmicGunBreakButton", false);
    pm->ValvePlace = make("PlaceValveTrigger");
    pm->GasValve = &animated("GasValveWheel", {"Idle", "RotateValve"});
    // animated() has no parameter for the active state and creates its object active, so the wheel
    // is hidden in a second step.
    pm->GasValve->object().setActive(false);
    pm->GasZoneEntrance = make("GasZoneEntrance");
    // The array counts from 0 and the names from 1: Gas[0] is the object "Gas1" and Gas[4] is
    // "Gas5".
    for (int i = 0; i < 5; ++i) pm->Gas[static_cast<std::size_t>(i)] = make("Gas" + std::to_string(i + 1));
    pm->LeverAnim = &animated("Lever", {"Up", "LeverDown"});
    pm->LeverAnim->object().setTag("Interactable");
    pm->SecretGateAnim = &animated("SecretGateAnim", {"Shut", "SecretGate"});
    pm->ElevatorTriggers = make("ElevatorTriggers");
    pm->ElevatorPowerSigns = make("ElevatorPowerSigns");
    pm->NosRagdoll = make("NosRagdoll");
    pm->NoEscapeDoor = make("NoEscapeDoor");
    pm->PlankGroup1 = make("PlankGroup1");
    pm->BlueLock = make("BlueLock");
    pm->SecurityLock = make("SecurityLock");
    pm->MainDoor = make("MainDoor");
    pm->MainDoor->setTag("Interactable");
    pm->TheEndText = make("TheEndText", false);
    pm->DoorEscapeCam = make("DoorEscapeCam", false);
    // Four separate materials, so a test can tell which of them the manager changed.
    for (auto* m : {&pm->PanelMat, &pm->PanelMat2, &pm->PanelMat3, &pm->TimedModeIndicator})
      *m = std::make_shared<Material>();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kFrame);
  }
  // Adding a half rounds to the nearest frame, where the bare cast would cut off: a product that
  // comes out just below 90 for 1.5 s still gives 90 frames, not 89.
  void seconds(float s) { frames(static_cast<int>(s * 60.f + 0.5f)); }
  // An unset reference counts as not shown. The flag read is the object's own, so an inactive
  // parent makes no difference.
  static bool shown(const ObjectRef& o) { return o && o->activeSelf(); }
  // The message objects now active, by name.
  std::vector<std::string> showing() {
    std::vector<std::string> out;
    // Names come out in slot order, not in the order the messages appeared, which matters when a
    // test compares the whole list.
    for (ObjectRef* m : pm->messages())
      if (shown(*m)) out.push_back((*m)->name());
    return out;
  }
  bool shocking() const { return shock->isSequenceRunning("Shock"); }
  // Sets the flags of the first count switches directly, without an interaction or an animation.
  // The count must stay between 0 and 4, as the array has four entries and the loop does not
  // check.
  void switchesOff(int count = 4) {
    Switch* s[] = {pm->Switch1.get(), pm->Switch2.get(), pm->Switch3.get(), pm->Switch4.get()};
    for (int i = 0; i < count; ++i) s[i]->TurnedOff = true;
  }

  // Declared before the world, so it is set up first and outlives it: members are destroyed in
  // reverse order.
  TestPrefs prefs;
  World world;
  // These four point at objects and components that belong to the world, so the fixture never
  // deletes them.
  Object* controller = nullptr;
  Inventory* inventory = nullptr;
  PuzzlesManager* pm = nullptr;
  ElectricityTrigger* shock = nullptr;
};

}  // namespace lk::test
