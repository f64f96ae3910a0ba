// The knock-down on a small floor: requests taken once per frame, the ragdoll that falls, lies
// and fades by the difficulty, the return after the countdown plus 1 s, Grandpa's dropped gun.
#include <gtest/gtest.h>

#include <string>

#include "enemies/brain/EnemyModel.h"
#include "enemies/brain/EnemySight.h"
#include "enemies/dorvah/DorvahFigure.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Physics.h"
#include "setup/StoredKeys.h"
#include "tests/unit/test_prefs.h"
#include "weapons/knockdown/KillDorvah.h"
#include "weapons/knockdown/KnockDownKit.h"
#include "weapons/knockdown/RagdollFade.h"

namespace lk {
namespace {

// The fixed step for all runs here, so the times in the tests turn into the same number of frames
// on any machine.
constexpr float kFrame = 1.f / 60.f;

// Adds nothing to EnemySight; it gives the tests a component whose Visible and Hiding flags they
// can set and read.
class FakeEyes : public Behaviour<FakeEyes, EnemySight> {};

// Takes the model as a parameter so that one fake serves both EnemyModel and GrandpaModel.
template <typename Model>
class FakeEnemy : public Behaviour<FakeEnemy<Model>, Model> {
 public:
  // Counts and does nothing else, so any other change seen on the enemy does not come from here.
  void ResetAI() override { ++resets; }
  int resets = 0;
};

// Kept apart from ::testing::Test so that the Grandpa test can make a fresh one in each pass of
// its loop; KnockDownFixture joins the two for the other tests.
struct KnockDown {
  // A copy would keep pointers into the first one's world, and its destructor would turn the log
  // echo back on too early.
  KnockDown(const KnockDown&) = delete;
  KnockDown() {
    Log::setEcho(false);
  }
  ~KnockDown() {
    Log::setEcho(true);
  }

  void build(int diffData) {
    // Stored before any component exists, so that one reading the difficulty as it starts finds
    // this test's value.
    keys::DiffData.set(diffData);
    World::BuildScope scope(world);
    Object& floor = world.create("Floor");
    floor.transform().setPosition(Vec3(0.f, -0.5f, 0.f));
    // 1 m thick and centred at y = -0.5, which puts the top at y = 0, the height the ragdoll test
    // measures from.
    floor.add<BoxCollider>().size = Vec3(20.f, 1.f, 20.f);
    kill = &world.create("GameController").add<KillDorvah>();
    // As the game setup fills them 1 s into a game.
    kill->DorvahTimer = kill->GrandpaTimer = kill->YsmeraMomTimer = kill->NosTimer = kill->DefaultKillTimer;
    dorvahObject = &world.create("DorvahParent");
    dorvahObject->transform().setPosition(Vec3(2.f, 0.f, 3.f));
    dorvah = &dorvahObject->add<FakeEnemy<EnemyModel>>();
    dorvahEyes = &world.create("DorvahEyes", dorvahObject).add<FakeEyes>();
    grandpaObject = &world.create("GrandpaParent");
    grandpa = &grandpaObject->add<FakeEnemy<GrandpaModel>>();
    Object& gun = world.create("Shotgun", grandpaObject);
    grandpa->GrandpaShotgun = gun;
    Object& prefab = world.create("ShotgunParent");
    prefab.setActive(false);
    kill->DorvahParent = dorvahObject;
    kill->DorvahVision = dorvahEyes;
    kill->DorvahRagdoll = &buildRagdollTemplate(world, "DorvahRagdollShoot", dorvahRagdoll());
    kill->GrandpaParent = grandpaObject;
    kill->GrandpaShotgun = gun;
    kill->GrandpaShotgunPrefab = prefab;
    // One object stands for both the carried gun and the hand. The prefab above is a separate,
    // inactive object, and a dropped gun is counted as its clone.
    kill->GrandpaHand = gun;
    // Built from Dorvah's figure, which is enough because the tests check this ragdoll by its name
    // and number, not its shape.
    kill->GrandpaRagdoll = &buildRagdollTemplate(world, "GranpaRagdollShoot", dorvahRagdoll());
  }

  void run(float seconds) {
    // Adding 0.5 rounds to the nearest frame. A quotient such as 5.9999 for 0.1 s would otherwise
    // be cut to 5 frames instead of 6.
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) world.step(kFrame);
  }
  int count(const std::string& name) const {
    int n = 0;
    for (Object* o : world.objects())
      if (o->name() == name && o->activeInHierarchy()) ++n;
    return n;
  }
  // Null when no ragdoll exists, which the tests use to see that it has been taken away.
  Object* ragdoll() const { return world.find(KillDorvah::kDorvahRagdoll); }

  // Declared before world, so it is destroyed after it and outlives the components there.
  TestPrefs prefs;
  World world;
  KillDorvah* kill = nullptr;
  Object* dorvahObject = nullptr;
  FakeEnemy<EnemyModel>* dorvah = nullptr;
  FakeEyes* dorvahEyes = nullptr;
  Object* grandpaObject = nullptr;
  FakeEnemy<GrandpaModel>* grandpa = nullptr;
};

struct KnockDownFixture : KnockDown, ::testing::Test {};

TEST_F(KnockDownFixture, TwoRequestsInOneFrameMakeOneRagdollAndCloseHerEyes) {
  build(0);
  run(0.1f);
  // Both flags are raised first, so that finding them false later shows the knock-down cleared
  // them.
  dorvah->chasing = true;
  dorvahEyes->Visible = true;
  kill->KillDorvahNow = true;  // two shots in one frame raise the one flag
  kill->KillDorvahNow = true;
  world.step(kFrame);
  EXPECT_FALSE(kill->KillDorvahNow);
  EXPECT_EQ(count(KillDorvah::kDorvahRagdoll), 1);
  EXPECT_TRUE(kill->DorvahDead);
  EXPECT_FALSE(dorvah->chasing);
  EXPECT_FALSE(dorvahEyes->Visible);
  EXPECT_TRUE(dorvahEyes->Hiding);
  run(0.1f);
  EXPECT_FALSE(dorvahObject->activeSelf());
  // Still one after more frames, so the request was not taken again.
  EXPECT_EQ(count(KillDorvah::kDorvahRagdoll), 1);
}

TEST_F(KnockDownFixture, OnRovedorSheReturnsAfterFifteenAndOneSecondsAndHerRagdollFadesFromSeven) {
  build(4);
  // Both are needed: the first is the value the timer is refilled from after the countdown, the
  // second is the countdown itself. build() had copied the component's default into the timers.
  kill->DefaultKillTimer = kill->DorvahTimer = 15.f;
  run(0.1f);
  kill->KillDorvahNow = true;
  run(6.9f);
  ASSERT_NE(ragdoll(), nullptr);
  // Valid only while the ragdoll exists, so it is not used after the fade has begun; the ragdoll
  // is gone by 12.1 s.
  RagdollFade* fade = ragdoll()->get<RagdollFade>();
  EXPECT_FALSE(fade->ragdollFade);
  // 7.0 s after the request the fade is due, so the checks sit 0.1 s either side of it. The
  // removal is bracketed the same way around 12 s.
  run(0.2f);
  EXPECT_TRUE(fade->ragdollFade);
  run(4.8f);  // 11.9 s
  EXPECT_NE(ragdoll(), nullptr);
  run(0.2f);  // 12.1 s
  EXPECT_EQ(ragdoll(), nullptr);
  run(2.8f);  // 14.9 s
  EXPECT_TRUE(kill->DorvahDead);
  run(1.f);  // 15.9 s: no longer down, back in a second
  // The return has two stages. The dead flag drops and the timer is refilled at about 15 s, but
  // she stays inactive and is not reset until about 16 s.
  EXPECT_FALSE(kill->DorvahDead);
  EXPECT_FLOAT_EQ(kill->DorvahTimer, 15.f);
  EXPECT_FALSE(dorvahObject->activeSelf());
  EXPECT_EQ(dorvah->resets, 0);
  run(0.2f);  // 16.1 s
  EXPECT_TRUE(dorvahObject->activeSelf());
  EXPECT_EQ(dorvah->resets, 1);
  EXPECT_FALSE(dorvahEyes->Hiding);
}

// A capture sets a down enemy's timer to 1 at the wake-up: back about 2 s later.
TEST_F(KnockDownFixture, ATimerCutToOneBringsHerBackTwoSecondsLater) {
  build(0);
  kill->DefaultKillTimer = kill->DorvahTimer = 120.f;
  run(0.1f);
  kill->KillDorvahNow = true;
  run(5.f);
  kill->DorvahTimer = 1.f;
  // One second of countdown and one more before she is back: still away at 1.9 s, there at 2.1 s.
  // The uncut timer would have kept her down for about two minutes.
  run(1.9f);
  EXPECT_FALSE(dorvahObject->activeSelf());
  run(0.2f);
  EXPECT_TRUE(dorvahObject->activeSelf());
  EXPECT_EQ(dorvah->resets, 1);
  EXPECT_EQ(ragdoll(), nullptr);  // taken away before she returned
}

TEST_F(KnockDownFixture, TheRagdollFallsAndLiesWithItsPartsJoined) {
  build(0);
  run(0.1f);
  kill->KillDorvahNow = true;
  run(4.f);
  ASSERT_NE(ragdoll(), nullptr);
  const Vec3 chest = ragdoll()->child("Chest")->transform().position();
  const Vec3 head = ragdoll()->child("Head")->transform().position();
  EXPECT_LT(chest.y, 0.5f) << "still standing";
  EXPECT_GT(chest.y, 0.f) << "fell through the floor";
  EXPECT_LT(glm::length(head - chest), 0.8f) << "the head came off";
  // Heights are set to zero on both sides, so this measures the distance along the floor from
  // where build() placed her.
  EXPECT_LT(glm::length(Vec3(chest.x, 0.f, chest.z) - Vec3(2.f, 0.f, 3.f)), 2.5f) << "not where she stood";
  std::vector<Joint*> joints;
  ragdoll()->getAllInChildren<Joint>(joints);
  EXPECT_EQ(joints.size(), 6u);
  // Checks that each joint still holds its two parts together; the name tells which one gave way.
  for (Joint* j : joints) EXPECT_TRUE(j->connected()) << j->object().name();
}

TEST(KnockDown, GrandpaLeavesHisShotgunOnlyWhenHeCarriesIt) {
  for (bool carries : {false, true}) {
    SCOPED_TRACE(carries ? "armed" : "unarmed");
    KnockDown f;
    f.build(0);
    f.run(0.1f);
    f.grandpa->GrandpaHasShotgun = carries;
    // Raised by hand so that the check below shows the knock-down clears them, armed or not.
    f.grandpa->Shooting = f.grandpa->CanShoot = true;
    f.kill->KillGrandpaNow = true;
    f.world.step(kFrame);
    EXPECT_EQ(f.count("ShotgunParent(Clone)"), carries ? 1 : 0);
    EXPECT_EQ(f.count(KillDorvah::kGrandpaRagdoll), 1);
    // The gun in his hand is hidden in both passes; what depends on carrying it is the dropped
    // copy.
    EXPECT_FALSE(f.grandpa->GrandpaShotgun->activeSelf());
    EXPECT_FALSE(f.grandpa->Shooting || f.grandpa->CanShoot);
    EXPECT_FLOAT_EQ(f.grandpa->Power, 50.f);
    EXPECT_TRUE(f.kill->GrandpaDead);
  }
}

}  // namespace
}  // namespace lk
