// Small scenes for the player and day-cycle tests: stand-ins for the enemies, doors and the
// knock-down component (which later parts of the game provide), a floor, and the real player
// and game controller built on it.
#pragma once

#include <gtest/gtest.h>

#include "facility/interaction/FacilityUse.h"

#include <functional>
#include <string>

#include "enemies/brain/EnemyModel.h"
#include "enemies/brain/EnemySight.h"
#include "enemies/ysmera/YsmeraModel.h"
#include "facility/doors/Door.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "player/MovementController.h"
#include "player/PlayerBuilder.h"
#include "setup/DaysManager.h"
#include "menus/pause/PauseMenuBuilder.h"
#include "setup/GameControllerBuilder.h"
#include "setup/LoadPrefs.h"
#include "setup/StoredKeys.h"
#include "weapons/KnockDownModel.h"
#include "tests/unit/test_prefs.h"

namespace lk::player_test {

// Builds a playable scene from the real player and game-controller builders plus fakes that record
// calls instead of acting on them, and steps it in fixed frames. GameWorld::build() lays the
// floor, the fakes and the caller's extras, runs the builders over them and then looks up the
// components that tests read most. Those pointers are null until build() has run, and they point
// into the world that the same object holds. EnemyCast does the same for the six enemies.
constexpr float kFrame = 1.f / 60.f;

inline void run(World& w, float seconds, float frame = kFrame) {
  // Rounds to the nearest whole frame. 4.2 s at 60 Hz gives 252 steps; plain truncation could lose
  // one to float error. A time under half a frame steps nothing.
  const int frames = static_cast<int>(seconds / frame + 0.5f);
  for (int i = 0; i < frames; ++i) w.step(frame);
}

// Keeps the model's own fields and inspector listing and replaces only the behaviour, so a test
// can count how often the day cycle or another caller resets it. The enemy fakes below follow the
// same pattern.
class FakeEnemy : public Behaviour<FakeEnemy, EnemyModel> {
 public:
  void ResetAI() override { ++resets; }
  void inspect(Inspector& in) override { inspectModel(in); }
  int resets = 0;
};

class FakeGrandpa : public Behaviour<FakeGrandpa, GrandpaModel> {
 public:
  void ResetAI() override { ++resets; }
  void inspect(Inspector& in) override { inspectGrandpa(in); }
  int resets = 0;
};

class FakeNos : public Behaviour<FakeNos, NosferatuModel> {
 public:
  void ResetAI() override { ++resets; }
  // Marks the enemy alive before resetting it, and the reset is counted too: one call adds 1 to
  // `enables` and 1 to `resets`.
  void EnableNos() override {
    Alive = true;
    ++enables;
    ResetAI();
  }
  void inspect(Inspector& in) override { inspectNosferatu(in); }
  int resets = 0, enables = 0;
};

class FakeEyes : public Behaviour<FakeEyes, EnemySight> {
 public:
  void inspect(Inspector& in) override { inspectSight(in); }
};

class FakePellira : public Behaviour<FakePellira, PelliraModel> {
 public:
  void ResetAI() override { ++resets; }
  // Gives back whatever `eyes` refers to, which EnemyCast::build() fills in after the component is
  // added.
  EnemySight* sight() const override { return eyes.get(); }
  void inspect(Inspector& in) override { inspectPellira(in); }
  Ref<FakeEyes> eyes;
  int resets = 0;
};

class FakeChild : public Behaviour<FakeChild, ChildModel> {
 public:
  void ResetAI() override { ++resets; }
  void inspect(Inspector& in) override { inspectChild(in); }
  int resets = 0;
};

class FakeGhost : public Behaviour<FakeGhost, YsmeraModel> {
 public:
  void ResetAI() override { ++resets; }
  void inspect(Inspector& in) override { inspectYsmera(in); }
  int resets = 0;
};

// Records the calls without moving anything, so a test checks that closing was asked for, not that
// the door shut.
class FakeDoor : public Behaviour<FakeDoor, Door> {
 public:
  void CloseDoor() override { ++closes; }
  void Cooldown() override { ++cooldowns; }
  int closes = 0, cooldowns = 0;
};

class FakeKnockDown : public Behaviour<FakeKnockDown, KnockDownModel> {
 public:
  void inspect(Inspector& in) override { inspectKnockDown(in); }
};

// The six enemies under "Enemies", each with eyes, far from the spawn.
struct EnemyCast {
  FakeEnemy* dorvah = nullptr;
  FakeGrandpa* grandpa = nullptr;
  FakeNos* nos = nullptr;
  FakePellira* pellira = nullptr;
  FakeChild* child = nullptr;
  FakeGhost* ghost = nullptr;

  void build(World& w) {
    Object& enemies = w.create("Enemies");
    // Creates the parent, then its Eyes child, and returns the parent so that the caller can add
    // the fitting fake. The enemies stand 5 m apart in a row at z = 40.
    const auto make = [&](const char* name, float x) -> Object& {
      Object& o = w.create(name, &enemies);
      o.transform().setPosition(Vec3(x, 1.f, 40.f));
      w.create("Eyes", &o).add<FakeEyes>();
      return o;
    };
    dorvah = &make("DorvahParent", 0.f).add<FakeEnemy>();
    grandpa = &make("GrandpaParent", 5.f).add<FakeGrandpa>();
    nos = &make("NosParent", 10.f).add<FakeNos>();
    Object& p = make("YsmeraMomParent", 15.f);
    pellira = &p.add<FakePellira>();
    pellira->eyes = p.child("Eyes")->get<FakeEyes>();
    child = &make("Child", 20.f).add<FakeChild>();
    ghost = &make("YsmeraParent", 25.f).add<FakeGhost>();
  }
};

// A floor, the enemies, the player at the origin and the game controller, as the game scene
// puts them together.
struct GameWorld {
  GameWorld() {
    // The echo setting is global and outlives this object, so the destructor has to turn it on
    // again.
    Log::setEcho(false);
    world.registerScene(0, [](World& w) { w.create("MenuRoot"); });
  }
  ~GameWorld() {
    Log::setEcho(true);
  }

  // `extra` adds to the scene before the player; `wire` sets scene values after the builders,
  // before anything wakes (as a saved scene would hold them).
  void build(const std::function<void(World&)>& extra = {}, const std::function<void()>& wire = {}) {
    // This outer scope lasts until build() returns, so the values `wire` sets are in place before
    // components wake.
    World::BuildScope whole(world);
    {
      World::BuildScope scope(world);
      Object& floor = world.create("Floor");
      // Centred half its 1 m thickness below zero, which puts the walking surface at y = 0.
      floor.transform().setPosition(Vec3(0.f, -0.5f, 0.f));
      floor.add<BoxCollider>().size = Vec3(60.f, 1.f, 60.f);
      // Created before buildGameController() runs, which adds its components to this same object;
      // the lookups below rely on finding them together.
      world.create("GameController").add<FakeKnockDown>();
      enemies.build(world);
      if (extra) extra(world);
    }
    buildPlayer(world, PlayerSpawn{Vec3(0.f), 0.f});
    buildFacilityUse(world);
    buildGameController(world);
    buildPauseMenu(world);
    // Comes last of the builders, when the player, the controller and the pause menu exist to be
    // linked.
    linkFacilityUse(world);
    Object* gc = world.findPath("GameController");
    days = gc->get<DaysManager>();
    setup = gc->get<LoadPrefs>();
    knockDown = gc->get<FakeKnockDown>();
    player = world.findPath("Player");
    movement = player->get<MovementController>();
    if (wire) wire();
  }

  // A copy would hold pointers into the other object's world.
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  // Declared before `world`, so the test preferences are set up first and are still there while
  // the world is torn down.
  TestPrefs prefs;
  World world;
  EnemyCast enemies;
  DaysManager* days = nullptr;
  LoadPrefs* setup = nullptr;
  FakeKnockDown* knockDown = nullptr;
  Object* player = nullptr;
  MovementController* movement = nullptr;
};

// Lets tests use the GameWorld members by name. Each test gets a fresh object, with an empty world
// until it calls build().
struct GameFixture : ::testing::Test, GameWorld {};

}  // namespace lk::player_test
