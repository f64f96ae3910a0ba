// Enemies open shut plain and red doors they walk into, never while a capture runs or while
// they are down, and never a locked blue or security door.
#include <gtest/gtest.h>

#include "facility/doors/DoorManager.h"
#include "facility/doors/DoubleDoorManager.h"
#include "facility/doors/DoorsKit.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "tests/unit/facility/interaction/facility_interact_fixture.h"

namespace lk::test {
namespace {

// A door at the origin spanning x 0..1 and an enemy carrying its door activator.
struct DoorRoom {
  explicit DoorRoom(SingleDoorKind kind, bool startsOpen = false, bool twoLeaves = false) {
    Object& controller = world.create("GameController");
    days = &addSwitchedOff<DaysManager>(controller);
    kill = &controller.add<FakeKill>();
    enemy = &world.create("DorvahParent");
    Object& activator = world.create("DoorActivator", enemy);
    activator.transform().setLocalPosition({0.f, 1.f, 0.f});
    auto& sphere = activator.add<SphereCollider>();
    sphere.isTrigger = true;
    sphere.radius = 0.4f;
    activator.add<Rigidbody>().isKinematic = true;
    if (twoLeaves) door = &buildDoubleDoor(world, nullptr, "DoubleDoor", {Vec3(0.5f, 0.f, 0.f), Quat(1.f, 0.f, 0.f, 0.f)}, startsOpen);
    else door = buildSingleDoor(world, nullptr, "Door1", {}, kind, startsOpen).door;
    linkDoors(world, {days, kill, enemy, {}, {}, {}});
    standAt(5.f);
  }
  // The enemy `z` metres in front of the door, at the middle of the leaf.
  void standAt(float z) { enemy->transform().setPosition({0.5f, 0.f, z}); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kFrame);
  }

  World world;
  DaysManager* days = nullptr;
  FakeKill* kill = nullptr;
  Object* enemy = nullptr;
  DoorBase* door = nullptr;
};

struct EnemyCase {
  const char* what;
  SingleDoorKind kind;
  float standAt;  // metres from the door: 0.3 touches it with the activator, 2 does not
  bool capture, down, startsOpen, opens;
};

TEST(DoorEnemies, AnEnemyOpensOnlyAShutDoorItsActivatorTouched) {
  const EnemyCase cases[] = {
      {"plain door, touched", SingleDoorKind::Plain, 0.3f, false, false, false, true},
      {"near but not touched", SingleDoorKind::Plain, 2.f, false, false, false, false},
      {"red door, still locked", SingleDoorKind::Red, 0.3f, false, false, false, true},
      {"blue door, locked", SingleDoorKind::Blue, 0.3f, false, false, false, false},
      {"security door, locked", SingleDoorKind::Security, 0.3f, false, false, false, false},
      {"during a capture", SingleDoorKind::Plain, 0.3f, true, false, false, false},
      {"knocked down", SingleDoorKind::Plain, 0.3f, false, true, false, false},
  };
  for (const EnemyCase& c : cases) {
    SCOPED_TRACE(c.what);
    DoorRoom room(c.kind, c.startsOpen);
    room.days->InProgress = c.capture;
    room.kill->DorvahDead = c.down;
    room.frames(2);
    room.standAt(c.standAt);
    room.frames(3);
    EXPECT_EQ(!room.door->Open, c.opens);
  }
}

TEST(DoorEnemies, AnEnemyNeverClosesAnOpenDoor) {
  DoorRoom room(SingleDoorKind::Plain, true);
  room.frames(2);
  room.enemy->transform().setPosition({0.2f, 0.f, -0.5f});  // beside the swung leaf, touching it
  room.frames(3);
  EXPECT_TRUE(room.door->EnemyIn);
  EXPECT_FALSE(room.door->Open);
}

TEST(DoorEnemies, TheTouchCountsForOneSecond) {
  DoorRoom room(SingleDoorKind::Blue);  // enemies never open it, so the touch can be watched
  room.frames(2);
  room.standAt(0.3f);
  room.frames(2);
  EXPECT_TRUE(room.door->EnemyIn);
  room.standAt(5.f);
  for (int i = 0; i < 50; ++i) room.world.step(kFrame);
  EXPECT_TRUE(room.door->EnemyIn);
  for (int i = 0; i < 15; ++i) room.world.step(kFrame);
  EXPECT_FALSE(room.door->EnemyIn);
}

TEST(DoorEnemies, AnUnlockedBlueDoorOpensForEnemiesLikeAnyOther) {
  DoorRoom room(SingleDoorKind::Blue);
  room.frames(2);
  room.door->CheckDoor();  // the player's key
  EXPECT_EQ(room.door->object().name(), "DoorParent");
  for (int i = 0; i < 100; ++i) room.world.step(kFrame);
  room.door->CloseDoor();
  for (int i = 0; i < 130; ++i) room.world.step(kFrame);
  ASSERT_TRUE(room.door->Open);
  room.standAt(0.3f);
  room.frames(3);
  EXPECT_FALSE(room.door->Open);
}

TEST(DoorEnemies, AnEnemyOpensADoubleDoorFromFourMetres) {
  DoorRoom room(SingleDoorKind::Plain, false, true);
  room.frames(2);
  room.standAt(0.3f);
  room.frames(3);
  EXPECT_FALSE(room.door->Open);
  EXPECT_LE(room.door->DistanceToDorvah, 4.f);
}

}  // namespace
}  // namespace lk::test
