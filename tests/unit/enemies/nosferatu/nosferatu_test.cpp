// Nosferatu in a hall, built as the game builds him: asleep in a normal game, woken by each new
// day once he is up, and hunting from the start of a Timed game, where he is told at 60 s where
// the player is.
#include <gtest/gtest.h>

#include <string>

#include "enemies/brain/EnemyEyes.h"
#include "enemies/nosferatu/NosferatuAI.h"
#include "enemies/nosferatu/NosferatuBuilder.h"
#include "facility/hazards/ObjectFall.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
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

// A 30 m x 10 m hall (x 0..30, z 0..10); his points along it, his spawn points at its ends.
struct NosHall : enemies_test::SceneWorld {
  explicit NosHall(int timedMode, const Vec3& playerFeet = Vec3(14.f, 0.f, 5.f)) {
    keys::TimedMode.set(timedMode);
    {
      World::BuildScope scope(world);
      NavInput nav;
      // Falling things make noise on it.
      enemies_test::solid(world, nav, "Floor", Vec3(0.f, -1.f, 0.f), Vec3(30.f, 0.f, 10.f)).setTag("floor");
      world.service<NavMesh>().build(nav);
      world.create("GameController");
      Object& points = world.create("NosPoints");
      const float xs[7] = {3, 7, 11, 15, 19, 23, 27};
      for (int i = 0; i < 7; ++i) point(points, "Path" + std::to_string(i + 1), Vec3(xs[i], 0.f, 2.f));
      point(points, "Spawn1", Vec3(2.f, 0.f, 8.f));
      point(points, "Spawn2", Vec3(28.f, 0.f, 8.f));
      point(points, "SpawnLocation", Vec3(20.f, 0.f, 5.f));
      world.create("ItemLastSeen").transform().setPosition(Vec3(1.f, 0.f, 1.f));
    }
    buildPlayer(world, PlayerSpawn{playerFeet, 90.f});
    buildGameController(world);
    buildKnockDown(world);
    buildNosferatu(world);
    days = world.findPath("GameController")->get<DaysManager>();
    player = world.findPath("Player");
    root = world.findPath("NosParent");
    nos = root->get<NosferatuAI>();
    eyes = root->getInChildren<NosEyes>(true);
  }

  void point(Object& parent, const std::string& name, const Vec3& at) { world.create(name, &parent).transform().setPosition(at); }
  void run(float seconds) { lk::run(world, seconds); }
  // His eyes stop looking; the test says what they see.
  void blindfold(bool sees) {
    eyes->setEnabled(false);
    eyes->Visible = sees;
  }
  Vec3 feet() const { return root->transform().position(); }
  Vec3 pointAt(const char* name) const { return world.findPath(std::string("NosPoints/") + name)->transform().position(); }

  DaysManager* days = nullptr;
  Object* player = nullptr;
  Object* root = nullptr;
  NosferatuAI* nos = nullptr;
  NosEyes* eyes = nullptr;
};

float flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

TEST(Nosferatu, InANormalGameHeSleepsAndNeverChasesEvenWithThePlayerInPlainView) {
  NosHall hall(0);
  hall.run(0.5f);
  const Vec3 at = hall.feet();
  hall.blindfold(true);  // as if his eyes saw the player standing in front of him
  hall.run(10.f);
  EXPECT_FALSE(hall.nos->Alive);
  EXPECT_FALSE(hall.nos->chasing);
  EXPECT_FALSE(hall.nos->walking);
  EXPECT_LT(flat(hall.feet(), at), 0.01f) << "he did not move";
}

TEST(Nosferatu, ANewDayLeavesASleepingNosferatuAsleepAndWakesAnAwakeOneAtTheFarthestSpawnPoint) {
  for (const bool awake : {false, true}) {
    SCOPED_TRACE(awake);
    NosHall hall(0, Vec3(4.f, 0.f, 5.f));  // nearer Spawn1: Spawn2 is the farthest
    hall.run(0.5f);
    hall.blindfold(false);
    hall.nos->Alive = awake;  // what the secret ending does
    const Vec3 at = hall.feet();
    hall.days->NextDay();
    hall.run(7.6f);  // the wake-up is 7.5 s into the new day
    EXPECT_EQ(hall.nos->Alive, awake);
    if (!awake) {
      EXPECT_LT(flat(hall.feet(), at), 0.01f);
      continue;
    }
    EXPECT_LT(flat(hall.feet(), hall.pointAt("Spawn2")), 0.3f);
    hall.run(1.f);
    EXPECT_FALSE(hall.nos->ResetingAI);
    EXPECT_GT(flat(hall.feet(), hall.pointAt("Spawn2")), 0.2f) << "on his way to SpawnLocation";
  }
}

TEST(Nosferatu, AFallingThingCallsHimOnlyOnceHeIsAwake) {
  for (const bool awake : {false, true}) {
    SCOPED_TRACE(awake);
    NosHall hall(0, Vec3(4.f, 0.f, 5.f));
    hall.blindfold(false);
    hall.run(0.5f);
    if (awake) hall.nos->EnableNos();  // as a new day does once the secret ending woke him
    hall.run(1.f);
    const Vec3 at(10.f, 0.f, 8.f);  // far from him: he wakes at Spawn2 (28, 8)
    {
      World::BuildScope scope(hall.world);
      Object& crate = hall.world.create("Crate");
      crate.transform().setPosition(at + Vec3(0.f, 1.5f, 0.f));
      crate.add<BoxCollider>().size = Vec3(0.2f);
      crate.add<Rigidbody>().mass = 1.f;
      crate.add<ObjectFall>();
    }
    bool called = false;
    for (int i = 0; i < 90; ++i) {
      hall.world.step(kFrame);
      called = called || hall.nos->goitem;
    }
    EXPECT_EQ(called, awake);
    if (awake) {
      EXPECT_LT(flat(hall.nos->destination(), at), 0.5f) << "he runs to where it fell";
    }
  }
}

TEST(Nosferatu, InTheTimedModeHeHuntsFromTheStartAndAt60sWalksToWhereThePlayerIsUntilWithin3) {
  NosHall hall(1, Vec3(4.f, 0.f, 5.f));
  hall.blindfold(false);
  hall.run(1.f);
  EXPECT_TRUE(hall.nos->Alive);
  EXPECT_TRUE(hall.nos->walking) << "on patrol after the start's reset";
  hall.run(58.5f);
  EXPECT_FALSE(hall.nos->DetectPlayerLocation);
  hall.run(0.6f);
  ASSERT_TRUE(hall.nos->DetectPlayerLocation) << "told where the player is";
  const Vec3 tracker = hall.nos->PlayerLastLocation->transform().position();
  EXPECT_LT(flat(tracker, hall.player->transform().position()), 0.1f);
  hall.run(0.1f);
  EXPECT_LT(flat(hall.nos->destination(), tracker), 0.01f);
  EXPECT_EQ(hall.nos->ai->speed, hall.nos->walkSpeed);
  // He gives up within 3 of the marker, not at the player's side.
  for (int i = 0; i < 60 * 40 && hall.nos->DetectPlayerLocation; ++i) hall.world.step(kFrame);
  EXPECT_FALSE(hall.nos->DetectPlayerLocation);
  EXPECT_LE(flat(hall.feet(), tracker), 3.2f);
  EXPECT_GE(flat(hall.feet(), tracker), 2.5f);
}

}  // namespace
}  // namespace lk
