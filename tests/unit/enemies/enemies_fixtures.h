// Small scenes for the enemy tests: a hall with an optional wall (solid for physics and for the
// navmesh), the real player and game controller, and the Dorvah enemy built as the game builds
// her, with her points laid out in the hall.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "enemies/dorvah/DorvahAI.h"
#include "enemies/dorvah/DorvahBuilder.h"
#include "enemies/brain/EnemyEyes.h"
#include "enemies/brain/PlayerSees.h"
#include "facility/doors/DoorManager.h"
#include "facility/doors/DoorsKit.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "player/MovementController.h"
#include "player/PlayerBuilder.h"
#include "setup/DaysManager.h"
#include "menus/pause/PauseMenuBuilder.h"
#include "setup/GameControllerBuilder.h"
#include "setup/StoredKeys.h"
#include "weapons/KnockDownModel.h"

namespace lk::enemies_test {

constexpr float kFrame = 1.f / 60.f;

inline void run(World& w, float seconds) {
  const int frames = static_cast<int>(seconds / kFrame + 0.5f);
  for (int i = 0; i < frames; ++i) w.step(kFrame);
}

class TestKnockDown : public Behaviour<TestKnockDown, KnockDownModel> {
 public:
  void inspect(Inspector& in) override { inspectKnockDown(in); }
};

// What every enemy scene holds around its world: its own prefs and stored keys, quiet logs, and
// the menu scene a day's end loads.
struct SceneWorld {
  SceneWorld() {
    Log::setEcho(false);
    Prefs::setCurrent(&prefs);
    keys::installKeyTypes();
    world.registerScene(0, [](World& w) { w.create("MenuRoot"); });
  }
  ~SceneWorld() {
    Prefs::setCurrent(nullptr);
    Log::setEcho(true);
  }
  SceneWorld(const SceneWorld&) = delete;
  SceneWorld& operator=(const SceneWorld&) = delete;

  Prefs prefs;
  World world;
};

// A solid box: a collider, and walkable input for the navmesh.
inline Object& solid(World& w, NavInput& nav, const char* name, const Vec3& min, const Vec3& max) {
  Object& o = w.create(name);
  o.transform().setPosition((min + max) * 0.5f);
  o.add<BoxCollider>().size = max - min;
  nav.addBox(min, max);
  return o;
}

struct HallOptions {
  // A wall across the hall at x 10..10.4 (z 0..20), with a doorway at z `gapFrom`..`gapTo`;
  // no wall when `wall` is false, a closed wall when the gap is empty.
  bool wall = false;
  float gapFrom = 0.f, gapTo = 0.f;
  bool door = false;  // a shut plain door hung in the gap, as wide as a door (1 m from gapFrom)
  Vec3 player{4.f, 0.f, 4.f};  // feet
  float playerYaw = 0.f;
};

// A 20 m x 20 m hall (x and z 0..20). Her points: Path1..Path7 spread through the hall,
// Spawn1 (2, 18), Spawn2 (18, 2), Spawn3 (18, 18), SpawnLocation (4, 9), 1.4 m from Path3.
struct Hall : SceneWorld {
  explicit Hall(const HallOptions& o = {}) : options(o) {}

  void build() {
    World::BuildScope whole(world);
    {
      World::BuildScope scope(world);
      NavInput nav;
      solid(world, nav, "Floor", Vec3(0.f, -0.5f, 0.f), Vec3(20.f, 0.f, 20.f));
      if (options.wall) {
        if (options.gapTo > options.gapFrom) {
          solid(world, nav, "Wall", Vec3(10.f, 0.f, 0.f), Vec3(10.4f, 2.8f, options.gapFrom));
          solid(world, nav, "Wall", Vec3(10.f, 0.f, options.gapTo), Vec3(10.4f, 2.8f, 20.f));
        } else {
          solid(world, nav, "Wall", Vec3(10.f, 0.f, 0.f), Vec3(10.4f, 2.8f, 20.f));
        }
      }
      world.service<NavMesh>().build(nav);
      world.create("GameController").add<TestKnockDown>();
      Object& points = world.create("DorvahPoints");
      const Vec3 paths[7] = {{3, 0, 3}, {8, 0, 3}, {3, 0, 8}, {8, 0, 8}, {3, 0, 15}, {8, 0, 15}, {5, 0, 18}};
      for (int i = 0; i < 7; ++i) point(points, "Path" + std::to_string(i + 1), paths[i]);
      point(points, "Spawn1", Vec3(2, 0, 18));
      point(points, "Spawn2", Vec3(18, 0, 2));
      point(points, "Spawn3", Vec3(18, 0, 18));
      point(points, "SpawnLocation", Vec3(4, 0, 9));
      point(points, "DorvahTrapPos", Vec3(5, 0, 5));
      world.create("ItemLastSeen").transform().setPosition(Vec3(1, 0, 1));
      // Hinged at gapFrom, the leaf across the gap toward +z; built before her, as in the game.
      if (options.door)
        door = buildSingleDoor(world, nullptr, "Door1", {Vec3(10.2f, 0.f, options.gapFrom), glm::angleAxis(glm::radians(-90.f), kUp)},
                               SingleDoorKind::Plain)
                   .door;
    }
    buildPlayer(world, PlayerSpawn{options.player, options.playerYaw});
    buildGameController(world);
    buildPauseMenu(world);
    buildDorvah(world);
    Object* gc = world.findPath("GameController");
    days = gc->get<DaysManager>();
    kill = gc->get<TestKnockDown>();
    player = world.findPath("Player");
    movement = player->get<MovementController>();
    dorvahObject = world.findPath("DorvahParent");
    dorvah = dorvahObject->get<DorvahAI>();
    eyes = dorvahObject->getInChildren<DorvahEyes>(true);
    agent = dorvahObject->get<NavMeshAgent>();
    if (door) linkDoors(world, {days, kill, dorvahObject, {}, {}, {}});
  }

  // Builds, then lets the day cycle's first reset run out (she stands at a spawn point, free).
  void settle() {
    build();
    run(world, 0.6f);
  }

  // Her eyes stop looking; the test says what they see.
  void blindfold(bool sees) {
    eyes->setEnabled(false);
    eyes->Visible = sees;
  }

  // Puts her at `feet`, facing `yawDegrees`.
  void placeDorvah(const Vec3& feet, float yawDegrees = 0.f) {
    dorvahObject->transform().setPosition(feet);
    dorvahObject->transform().setRotation(glm::angleAxis(glm::radians(yawDegrees), kUp));
  }
  void placePlayer(const Vec3& feet) { player->transform().setPosition(feet + Vec3(0.f, kPlayerHalfHeight + 0.02f, 0.f)); }

  Object* point(Object& parent, const std::string& name, const Vec3& at) {
    Object& o = world.create(name, &parent);
    o.transform().setPosition(at);
    return &o;
  }
  Vec3 pointAt(const char* name) const { return world.findPath(std::string("DorvahPoints/") + name)->transform().position(); }
  bool anyVoice() const {
    for (const ObjectRef& v : dorvah->Voice)
      if (v && v->activeSelf()) return true;
    return false;
  }

  HallOptions options;
  DaysManager* days = nullptr;
  TestKnockDown* kill = nullptr;
  Object* player = nullptr;
  MovementController* movement = nullptr;
  Object* dorvahObject = nullptr;
  DorvahAI* dorvah = nullptr;
  DorvahEyes* eyes = nullptr;
  NavMeshAgent* agent = nullptr;
  DoorManager* door = nullptr;
};

}  // namespace lk::enemies_test
