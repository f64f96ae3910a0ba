// The Child in a small nursery, built as the game builds it: blind outside its area, its bite's
// fall and drop, the fatal bite at 20 health, and a knock-down that is for good.
#include <gtest/gtest.h>

#include "enemies/brain/EnemyEyes.h"
#include "enemies/child/Child.h"
#include "enemies/child/ChildBuilder.h"
#include "facility/interaction/InteractModel.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Controls.h"
#include "enemies/ysmera/YsmeraModel.h"
#include "player/HealthbarManager.h"
#include "player/MovementController.h"
#include "player/PlayerBuilder.h"
#include "setup/DaysManager.h"
#include "setup/GameControllerBuilder.h"
#include "setup/StoredKeys.h"
#include "tests/unit/enemies/enemies_fixtures.h"
#include "tests/unit/test_frames.h"
#include "weapons/knockdown/KillDorvah.h"
#include "weapons/knockdown/KnockDownKit.h"

namespace lk {
namespace {

class CountingInventory : public Behaviour<CountingInventory, InventoryModel> {
 public:
  void Drop() override { ++drops; }
  int drops = 0;
};

// A 20 m x 20 m room; the Child's area is its near half (z 0..10), its points and its spawn in
// there; the player starts in the far half, in plain view of it.
struct Nursery : enemies_test::SceneWorld {
  Nursery() {
    build();
    Object* gc = world.findPath("GameController");
    days = gc->get<DaysManager>();
    kill = gc->get<KillDorvah>();
    health = gc->get<HealthbarManager>();
    inventory = gc->get<CountingInventory>();
    player = world.findPath("Player");
    movement = player->get<MovementController>();
    child = world.findPath("Child")->get<Child>();
    eyes = world.findPath("Child")->getInChildren<ChildVision>(true);
    // The day cycle's first reset and the wake-up have run out; the Child waits at its first
    // point for a player outside its area.
    runUntil(20.f, [this] { return movement->CanMove; });
    run(world, 1.f);
  }

  void build() {
    World::BuildScope whole(world);
    {
      World::BuildScope scope(world);
      NavInput nav;
      enemies_test::solid(world, nav, "Floor", Vec3(0.f, -1.f, 0.f), Vec3(20.f, 0.f, 20.f));
      world.service<NavMesh>().build(nav);
      Object& area = world.create("ChildRestricedArea");
      area.setLayer(Layers::index("trig"));
      area.transform().setPosition(Vec3(10.f, 1.5f, 5.f));
      BoxCollider& box = area.add<BoxCollider>();
      box.size = Vec3(20.f, 3.f, 10.f);
      box.isTrigger = true;
      Object& points = world.create("ChildPoints");
      point(points, "Path1", Vec3(6.f, 0.f, 3.f));
      point(points, "Path2", Vec3(14.f, 0.f, 3.f));
      point(points, "Path3", Vec3(10.f, 0.f, 8.f));
      point(points, "SpawnLocation", Vec3(10.f, 0.f, 4.f));
      world.create("GameController").add<CountingInventory>();
    }
    buildPlayer(world, PlayerSpawn{Vec3(10.f, 0.f, 16.f), 180.f});
    buildGameController(world);
    buildKnockDown(world);
    buildChild(world);
  }

  static void point(Object& parent, const char* name, const Vec3& at) {
    World* w = &parent.world();
    w->create(name, &parent).transform().setPosition(at);
  }
  void placePlayer(const Vec3& feet) {
    const Vec3 at = feet + Vec3(0.f, kPlayerHalfHeight + 0.02f, 0.f);
    if (CharacterController* cc = player->get<CharacterController>()) cc->teleport(at);
    player->transform().setPosition(at);
  }
  // Runs until `done` holds or `seconds` pass; true when it held.
  template <typename F>
  bool runUntil(float seconds, F done) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (done()) return true;
      world.step(kFrame);
    }
    return done();
  }
  // Turns it toward +z, the far half of the room, as if it had just looked that way.
  void childFacesTheRoom() { child->transform().setRotation(Quat(1.f, 0.f, 0.f, 0.f)); }
  void setHealth(float value) {
    if (health->HealthBar) health->HealthBar->setValue(value);
    health->PlayerHealth = value;
  }

  DaysManager* days = nullptr;
  KillDorvah* kill = nullptr;
  HealthbarManager* health = nullptr;
  CountingInventory* inventory = nullptr;
  Object* player = nullptr;
  MovementController* movement = nullptr;
  Child* child = nullptr;
  ChildVision* eyes = nullptr;
};

TEST(ChildEnemy, APlayerInPlainViewOutsideItsAreaIsNeverChasedAndStepsInsideToBeSeen) {
  Nursery n;
  ASSERT_TRUE(n.movement->CanMove);
  n.childFacesTheRoom();
  n.placePlayer(Vec3(6.f, 0.f, 13.f));
  run(n.world, 5.f);
  EXPECT_FALSE(n.child->InSafeArea);
  EXPECT_TRUE(n.eyes->Hiding);
  EXPECT_FALSE(n.child->chasing);
  n.placePlayer(Vec3(6.f, 0.f, 9.f));
  EXPECT_TRUE(n.runUntil(1.f, [&] { return n.child->chasing; })) << "seen inside its area";
  // Out again: the chase is dropped at once.
  n.placePlayer(Vec3(6.f, 0.f, 15.f));
  run(n.world, 0.2f);
  EXPECT_FALSE(n.child->chasing);
}

TEST(ChildEnemy, ItsBiteKnocksThePlayerDownForThreeAndAHalfSecondsAndTakesWhatHeHolds) {
  Nursery n;
  n.childFacesTheRoom();
  n.placePlayer(Vec3(6.f, 0.f, 8.f));
  ASSERT_TRUE(n.runUntil(10.f, [&] { return n.child->Biten; })) << "bitten";
  EXPECT_TRUE(n.movement->Fell);
  EXPECT_FALSE(n.movement->CanMove);
  EXPECT_FALSE(n.movement->CanSlide);
  EXPECT_EQ(n.inventory->drops, 1);
  run(n.world, 3.4f);
  EXPECT_FALSE(n.movement->CanMove) << "still down";
  run(n.world, 0.2f);
  EXPECT_TRUE(n.movement->CanMove) << "up again";
  EXPECT_TRUE(n.eyes->GoBlind) << "and it cannot see him for a moment";
  run(n.world, 1.2f);
  EXPECT_FALSE(n.eyes->GoBlind);
  EXPECT_FALSE(n.child->Biten);
  EXPECT_EQ(n.days->DaysCounter, 1.f) << "a bite at full health costs no day";
  // No second bite until 6 s after the first.
  run(n.world, 1.f);
  EXPECT_FALSE(n.child->CanAttack);
  run(n.world, 0.2f);
  EXPECT_TRUE(n.child->CanAttack);
}

struct FatalCase {
  float health;
  float daysAfter;
};
class ChildFatalBite : public ::testing::TestWithParam<FatalCase> {};

TEST_P(ChildFatalBite, OnlyABiteAtTwentyHealthOrLessIsACapture) {
  Nursery n;
  n.childFacesTheRoom();
  n.placePlayer(Vec3(6.f, 0.f, 8.f));
  ASSERT_TRUE(n.runUntil(10.f, [&] { return n.child->chasing; }));
  n.health->Ysmera = Ref<YsmeraModel>();  // nothing refills the bar in between
  n.setHealth(GetParam().health);
  ASSERT_TRUE(n.runUntil(3.f, [&] { return n.child->Biten; }));
  run(n.world, 1.f);
  EXPECT_EQ(n.days->DaysCounter, GetParam().daysAfter);
}

INSTANTIATE_TEST_SUITE_P(Health, ChildFatalBite, ::testing::Values(FatalCase{21.f, 1.f}, FatalCase{20.f, 2.f}));

TEST(ChildEnemy, OnceKnockedDownItStaysDownThroughTheNextDay) {
  Nursery n;
  // What every weapon does on a hit.
  n.child->StunEnemy();
  n.kill->KillBabyNow = true;
  run(n.world, 0.1f);
  EXPECT_TRUE(n.kill->BabyDead);
  const Vec3 lying = n.child->transform().position();
  n.days->NextDay();
  run(n.world, 12.f);
  EXPECT_TRUE(n.kill->BabyDead);
  EXPECT_FALSE(n.child->ResetingAI);
  // He walks right up to it inside its area: nothing.
  n.placePlayer(lying + Vec3(0.f, 0.f, 1.2f));
  n.movement->CanMove = n.movement->CanSlide = true;
  run(n.world, 8.f);
  EXPECT_FALSE(n.child->chasing);
  EXPECT_FALSE(n.child->Biten);
  EXPECT_FALSE(n.eyes->Visible);
  EXPECT_LT(glm::length(n.child->transform().position() - lying), 0.05f) << "it lies where it fell";
}

}  // namespace
}  // namespace lk
