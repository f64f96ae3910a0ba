// A small room for the interaction and door tests: a player whose view ray looks down +Z,
// the game controller with Interact, Inventory and a puzzle manager that records what it is
// asked, the real on-screen parts, templates and held models, and helpers to put things in
// front of the player.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "enemies/brain/EnemyModel.h"
#include "facility/interaction/Addforce.h"
#include "facility/doors/DoorManager.h"
#include "facility/doors/DoubleDoorManager.h"
#include "facility/doors/DoorsKit.h"
#include "facility/interaction/InteractionKit.h"
#include "facility/interaction/Interact.h"
#include "facility/interaction/Inventory.h"
#include "facility/doors/LockedDoors.h"
#include "facility/puzzles/PuzzleCalls.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Layout.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/ui/Ui.h"
#include "player/LockersManager.h"
#include "player/MovementController.h"
#include "player/WallChecker.h"
#include "setup/DaysManager.h"
#include "setup/StoredKeys.h"
#include "weapons/KnockDownModel.h"
#include "weapons/shotgun/Shotgun.h"
#include "weapons/syringe/SyringeGun.h"
#include "tests/unit/test_prefs.h"

namespace lk::test {

constexpr float kFrame = 1.f / 60.f;

// The day cycle, the wall checker and the movement controller are the real ones, switched
// off: the room needs the fields Interact, the inventory and the doors read, not their own
// per-frame work.
template <typename T>
T& addSwitchedOff(Object& o) {
  T& c = o.add<T>();
  c.setEnabled(false);
  return c;
}

// Stands in for the weapons: the fields and operations Interact reaches by name.
class FakeEnemy : public Behaviour<FakeEnemy, EnemyModel> {
 public:
  void ResetAI() override {}
  void inspect(Inspector& in) override { inspectModel(in); }
};
class FakeKill : public Behaviour<FakeKill, KnockDownModel> {
 public:
  void inspect(Inspector& in) override { inspectKnockDown(in); }
};

// The puzzle manager as the ray sees it; its locked doors are the real check.
class FakePuzzles : public Behaviour<FakePuzzles, PuzzlesModel>, public PuzzleCalls {
 public:
  void inspect(Inspector& in) override { inspectPuzzles(in); }
  void TextFadeOut() override { ++fadeOuts; }
  void ItemFellPopUp() override {}
  void EnterGasZone() override {}

  void PlaceWheel() override { note("PlaceWheel"); }
  void OpenGarage() override { note("OpenGarage"); }
  void ShutDownGas() override { note("ShutDownGas"); }
  void OpenGarageDoor() override { note("OpenGarageDoor"); }
  void CheckRedDoor() override {
    note("CheckRedDoor");
    CheckLockedDoor(*this, {RedDoor.get(), Inventory->HasRedKey, &RedDoorOpened, nullptr, NeedRedText.get()},
                    Audio.get(), "DoorLocked");
  }
  void CheckBlueDoor() override {
    note("CheckBlueDoor");
    CheckLockedDoor(*this, {BlueDoor.get(), Inventory->HasBlueKey, &BlueDoorOpened, BlueLock.get(), NeedBlueText.get()},
                    Audio.get(), "DoorLocked");
  }
  void CheckSecurityDoor() override {
    note("CheckSecurityDoor");
    CheckLockedDoor(*this,
                    {SecurityDoor.get(), Inventory->HasSecurityKey, &SecurityLockRemoved, SecurityLock.get(),
                     NeedKeyText.get()},
                    Audio.get(), "DoorLocked");
  }
  void CheckHandle() override { note("CheckHandle"); }
  void CheckElectricity() override { note("CheckElectricity"); }
  void CheckSafe() override { note("CheckSafe"); }
  void CheckPanel() override { note("CheckPanel"); }
  void CheckDoorLock() override { note("CheckDoorLock"); }
  void PlaceCosmicGun() override { note("PlaceCosmicGun"); }
  void BreakCosmicGun() override { note("BreakCosmicGun"); }
  void CheckPanelButton() override { note("CheckPanelButton"); }
  void CheckMainDoor() override { note("CheckMainDoor"); }
  void PlaceValve() override { note("PlaceValve"); }
  void SecretGate() override { note("SecretGate"); }
  void SomethingInsidePopUp() override { note("SomethingInsidePopUp"); }
  void FirstFloorButtonPressed() override { note("FirstFloorButtonPressed"); }
  void SecondFloorButtonPressed() override { note("SecondFloorButtonPressed"); }
  void ThirdFloorButtonPressed() override { note("ThirdFloorButtonPressed"); }
  Object* messageObject(Message m) override {
    switch (m) {
      case Message::HaveAmmo: return HaveAmmo.get();
      case Message::NeedShotgunText: return NeedShotgunText.get();
      case Message::NeedSyringeText: return NeedSyringeText.get();
      case Message::NeedCrowbarText: return NeedCrowbarText.get();
    }
    return nullptr;
  }
  void playOnce(Sound s) override { note(s == Sound::LightOff ? "LightOff" : "RemovePlankSound"); }
  void setChairMoved() override { ChairMoved = true; }

  void note(const char* what) { calls.emplace_back(what); }
  int count(const std::string& what) const {
    int n = 0;
    for (const auto& c : calls) n += c == what;
    return n;
  }

  std::vector<std::string> calls;
  int fadeOuts = 0;
  bool ChairMoved = false, RedDoorOpened = false, BlueDoorOpened = false, SecurityLockRemoved = false;
  ObjectRef HaveAmmo, NeedShotgunText, NeedSyringeText, NeedCrowbarText, NeedRedText, NeedBlueText, NeedKeyText;
  ObjectRef BlueLock, SecurityLock;
  Ref<DoorManager> RedDoor, BlueDoor, SecurityDoor;
  Ref<lk::Inventory> Inventory;
  Ref<AudioSource> Audio;
};

struct FacilityFixture : ::testing::Test {
  // Builds the room; call after setting prefs (the Timed mode is read at the first frame).
  // `room`: a floor to stand on; off when the real facility stands around the player.
  void build(bool room = true) {
    World::BuildScope scope(world);
    if (room) {
      Object& floor = world.create("Floor");
      floor.transform().setPosition({0.f, -0.05f, 0.f});
      floor.add<BoxCollider>().size = Vec3(40.f, 0.1f, 40.f);
      floor.setTag("floor");
    }
    player = &world.create("Player");
    mover = &addSwitchedOff<MovementController>(*player);
    mover->PC = false;  // the touch controls unless a test says otherwise
    auto& body = player->add<CharacterController>();
    (void)body;
    eye = &world.create("MainCamera", player);
    eye->transform().setLocalPosition({0.f, 1.6f, 0.f});
    Object& hand = world.create("Hand", eye);
    Object& drop = world.create("DropPoint", eye);
    drop.transform().setLocalPosition({0.f, -0.3f, 0.6f});
    wall = &addSwitchedOff<WallChecker>(*player);

    controller = &world.create("GameController");
    days = &addSwitchedOff<DaysManager>(*controller);
    kill = &controller->add<FakeKill>();
    puzzles = &controller->add<FakePuzzles>();
    canvas = &world.create("Canvas");
    canvas->add<Canvas>();
    Interaction parts = buildInteraction(world, {controller, canvas, eye, &hand, &drop});
    inventory = parts.inventory;
    interact = parts.interact;
    shotgun = &world.create("Shotgun").add<Shotgun>();
    syringeGun = &world.create("SyringeGun").add<SyringeGun>();
    puzzles->Inventory = inventory;
    puzzles->Audio = &controller->add<AudioSource>();
    puzzles->Audio->playOnAwake = false;
    for (ObjectRef* m : {&puzzles->HaveAmmo, &puzzles->NeedShotgunText, &puzzles->NeedSyringeText,
                         &puzzles->NeedCrowbarText, &puzzles->NeedRedText, &puzzles->NeedBlueText,
                         &puzzles->NeedKeyText}) {
      Object& o = world.create("Message", controller);
      o.setActive(false);
      *m = o;
    }

    inventory->WallCheck = wall;
    inventory->Days = days;
    interact->Puzzles = puzzles;
    interact->Player = mover;
    interact->ShotgunScript = shotgun;
    interact->SyringeGunScript = syringeGun;
    interact->layerMask = ~0u;  // "trig" too: the ray's own test must keep volumes out
  }

  // A box the ray meets `distance` metres ahead.
  Object& ahead(const std::string& name, float distance = 2.f, const std::string& tag = "Interactable") {
    Object& o = world.create(name);
    o.transform().setPosition({0.f, 1.6f, distance});
    o.setTag(tag);
    o.add<BoxCollider>().size = Vec3(0.5f);
    return o;
  }
  Object& item(Item kind, float distance = 1.5f) {
    return buildItem(world, kind, {Vec3(0.f, 1.58f, distance), Quat(1.f, 0.f, 0.f, 0.f)});
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kFrame);
  }
  void seconds(float s) { frames(static_cast<int>(s * 60.f + 0.5f)); }
  // A click through the on-screen button, then the frame that acts on it.
  void click() {
    interact->Click();
    frames(1);
  }
  // The debounce lets the next click in.
  void settle() { seconds(0.3f); }
  bool shown(const ObjectRef& o) const { return o && o->activeSelf(); }

  TestPrefs prefs;
  World world;
  Object* player = nullptr;
  Object* eye = nullptr;
  Object* controller = nullptr;
  Object* canvas = nullptr;
  MovementController* mover = nullptr;
  WallChecker* wall = nullptr;
  DaysManager* days = nullptr;
  FakeKill* kill = nullptr;
  Inventory* inventory = nullptr;
  FakePuzzles* puzzles = nullptr;
  Interact* interact = nullptr;
  Shotgun* shotgun = nullptr;
  SyringeGun* syringeGun = nullptr;
};

}  // namespace lk::test
