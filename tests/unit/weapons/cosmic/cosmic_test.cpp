// The cosmic gun's blast in a small hall with the real player, the ghost and the Child: only
// what enters its volume in the first tenth of a second is hit; enemies go down, the Child for
// good, an attacking ghost is driven off, a plank falls loose, and the player caught in it
// loses a day.
#include <gtest/gtest.h>

#include "enemies/brain/EnemyEyes.h"
#include "enemies/child/Child.h"
#include "enemies/child/ChildBuilder.h"
#include "enemies/ysmera/YsmeraAI.h"
#include "enemies/ysmera/YsmeraBuilder.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "player/CameraLook.h"
#include "player/PlayerBuilder.h"
#include "setup/DaysManager.h"
#include "setup/GameControllerBuilder.h"
#include "setup/StoredKeys.h"
#include "tests/unit/enemies/enemies_fixtures.h"
#include "tests/unit/test_frames.h"
#include "weapons/cosmic/CosmicGunKit.h"
#include "weapons/knockdown/KillDorvah.h"
#include "weapons/knockdown/KnockDownKit.h"

namespace lk {
namespace {

// Half a metre above y = 0, so the tests that stand the Child or the ghost here take 0.5 off in Y
// to put them at floor height.
const Vec3 kBlastAt{10.f, 0.5f, 5.f};

// The constructor builds the scene first and then looks its parts up by path, so a renamed object
// in build() or in a builder breaks the lookups. The pointers own nothing; they point into the
// world of the base class.
struct Blast : enemies_test::SceneWorld {
  Blast() {
    build();
    Object* gc = world.findPath("GameController");
    days = gc->get<DaysManager>();
    kill = gc->get<KillDorvah>();
    player = world.findPath("Player");
    child = world.findPath("Child")->get<Child>();
    ghostObject = world.findPath("YsmeraParent");
    ghost = ghostObject->get<YsmeraAI>();
    run(world, 1.f);
  }

  void build() {
    // The inner scope closes before the builders run, so the floor, the nav mesh and the named
    // points are in place for them. This outer one stays open until the last builder has returned.
    World::BuildScope whole(world);
    {
      World::BuildScope scope(world);
      NavInput nav;
      enemies_test::solid(world, nav, "Floor", Vec3(0.f, -1.f, 0.f), Vec3(40.f, 0.f, 10.f));
      world.service<NavMesh>().build(nav);
      Object& points = world.create("ChildPoints");
      for (const char* p : {"Path1", "Path2", "Path3", "SpawnLocation"})
        world.create(p, &points).transform().setPosition(Vec3(36.f, 0.f, 5.f));
      world.create("TeleportDest").transform().setPosition(Vec3(1.f, 0.f, 5.f));
      world.create("TeleportDest2").transform().setPosition(Vec3(39.f, 0.f, 1.f));
      world.create("TeleportDest3").transform().setPosition(Vec3(20.f, 0.f, 9.f));
      world.create("GameController");
    }
    // He starts 20 m from kBlastAt along X and is turned to face it. The ghost test needs that
    // gaze for its first half.
    buildPlayer(world, PlayerSpawn{Vec3(30.f, 0.f, 5.f), -90.f});
    buildGameController(world);
    buildKnockDown(world);
    buildChild(world);
    buildYsmera(world);
    explosion = &buildCosmicExplosion(world);
  }

  // Something an enemy's hit collider stands for, out of the way until moved.
  Object& target(const char* name, const char* tag) {
    Object& o = world.create(name);
    o.setTag(tag);
    o.transform().setPosition(Vec3(20.f, 0.5f, 9.5f));
    o.add<BoxCollider>().size = Vec3(0.5f);
    Rigidbody& rb = o.add<Rigidbody>();
    // Kinematic, so gravity leaves the box where a test puts it. The plank test takes this as its
    // starting state.
    rb.isKinematic = true;
    return o;
  }
  // Quat takes w first, so (1, 0, 0, 0) means no rotation.
  void burst() { world.instantiate(*explosion, kBlastAt, Quat(1.f, 0.f, 0.f, 0.f)); }

  DaysManager* days = nullptr;
  KillDorvah* kill = nullptr;
  Object* player = nullptr;
  Child* child = nullptr;
  Object* ghostObject = nullptr;
  YsmeraAI* ghost = nullptr;
  Object* explosion = nullptr;
};

// Both targets start 10 m away in X and are moved in after the burst. Their tags differ so that
// each has its own flag to check.
TEST(CosmicBlast, OnlyWhatEntersInItsFirstTenthOfASecondIsKnockedDown) {
  Blast b;
  Object& early = b.target("Early", "dorvah");
  Object& late = b.target("Late", "granpa");
  b.burst();
  run(b.world, 0.05f);
  // 0.05 s after the burst, halfway through the window.
  early.transform().setPosition(kBlastAt + Vec3(1.f, 0.f, 0.f));
  run(b.world, 0.1f);
  // 0.15 s after the burst, so the window of 0.1 s has passed.
  late.transform().setPosition(kBlastAt + Vec3(-1.f, 0.f, 0.f));
  run(b.world, 0.2f);
  EXPECT_TRUE(b.kill->DorvahDead);
  EXPECT_FALSE(b.kill->GrandpaDead) << "entered after the volume closed";
}

TEST(CosmicBlast, ABlastCoveringTwoEnemiesKnocksDownBoth) {
  Blast b;
  b.target("One", "dorvah").transform().setPosition(kBlastAt + Vec3(1.f, 0.f, 0.f));
  b.target("Two", "nosferatu").transform().setPosition(kBlastAt + Vec3(-1.f, 0.f, 1.f));
  // The targets are already inside when the blast appears, unlike in the test above, where they
  // come in afterwards.
  run(b.world, 0.1f);
  b.burst();
  run(b.world, 0.2f);
  EXPECT_TRUE(b.kill->DorvahDead);
  EXPECT_TRUE(b.kill->NosDead);
}

TEST(CosmicBlast, TheChildCaughtInItIsDeadForGood) {
  Blast b;
  b.child->transform().setPosition(kBlastAt + Vec3(0.5f, -0.5f, 0.f));
  run(b.world, 0.1f);
  b.burst();
  run(b.world, 0.2f);
  EXPECT_TRUE(b.kill->BabyDead);
  EXPECT_TRUE(b.child->Stunning);
  b.days->NextDay();
  // The same 12 s that the last test allows for the player to be awake and free, so the checks
  // fall well into the new day.
  run(b.world, 12.f);
  EXPECT_TRUE(b.kill->BabyDead);
  EXPECT_TRUE(b.child->Stunning) << "no new day raises it";
}

TEST(CosmicBlast, AnAttackingGhostIsDrivenOffAndADriftingOneIsNot) {
  Blast b;
  // She attacks: he looks at her and she sees him.
  YsmeraRaycast* eyes = b.ghostObject->getInChildren<YsmeraRaycast>(true);
  // Switched off before the flag is set, so that the component's own updates do not overwrite the
  // value given by hand.
  eyes->setEnabled(false);
  eyes->detected = true;
  b.ghostObject->transform().setPosition(kBlastAt - Vec3(0.f, 0.5f, 0.f));
  run(b.world, 0.5f);
  // Without this the rest would prove nothing, as a ghost that is not attacking ignores the blast.
  ASSERT_TRUE(b.ghost->Attacking);
  b.burst();
  run(b.world, 0.1f);
  EXPECT_TRUE(b.ghost->Resetting) << "she screams and vanishes";
  // She stood 0.5 m from the blast point, so more than 5 m means that she was moved elsewhere.
  EXPECT_GT(glm::length(b.ghostObject->transform().position() - kBlastAt), 5.f);
  // Drifting (he looks away), she takes no notice of a blast.
  run(b.world, 2.f);
  // Half a turn from his starting yaw of -90 degrees. The eyes still report him as detected, so
  // his gaze is what holds her back now.
  b.player->transform().setRotation(glm::angleAxis(glm::radians(90.f), kUp));
  b.ghostObject->transform().setPosition(kBlastAt - Vec3(0.f, 0.5f, 0.f));
  run(b.world, 0.3f);
  ASSERT_FALSE(b.ghost->Attacking);
  // The reset from the first half must be over, or the last check could not tell it from a new
  // one.
  ASSERT_FALSE(b.ghost->Resetting);
  b.burst();
  run(b.world, 0.1f);
  EXPECT_FALSE(b.ghost->Resetting);
}

TEST(CosmicBlast, APlankInItFallsLoose) {
  Blast b;
  Object& plank = b.target("Plank", "Interactable");
  plank.transform().setPosition(kBlastAt + Vec3(0.f, 0.5f, 1.f));
  run(b.world, 0.1f);
  b.burst();
  run(b.world, 0.2f);
  EXPECT_FALSE(plank.get<Rigidbody>()->isKinematic);
  // With the tag gone, nothing that looks for "Interactable" matches the plank any more.
  EXPECT_EQ(plank.tag(), "Untagged");
}

TEST(CosmicBlast, ThePlayerCaughtInHisOwnBlastLosesADay) {
  Blast b;
  run(b.world, 12.f);  // awake and free
  ASSERT_EQ(b.days->DaysCounter, 1.f);
  // Set off 1.5 m beside him instead of at kBlastAt, since he is the target here.
  b.world.instantiate(*b.explosion, b.player->transform().position() + Vec3(-1.5f, 0.f, 0.f), Quat(1.f, 0.f, 0.f, 0.f));
  run(b.world, 0.2f);
  EXPECT_TRUE(b.days->InProgress);
  EXPECT_EQ(b.days->DaysCounter, 2.f);
}

}  // namespace
}  // namespace lk
