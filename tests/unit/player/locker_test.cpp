// Hiding in a locker with the real player: entering by E, hiding, leaving by E or the on-screen
// button, and being thrown out or kept frozen by enemies nearby.
#include <gtest/gtest.h>

#include "player/LockerKit.h"
#include "effects/Fading.h"
#include "platform/input/Input.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Ui.h"
#include "player/LockersManager.h"
#include "tests/unit/player/player_fixtures.h"

namespace lk {
namespace {

using namespace player_test;

// Puts a locker in front of the real player and drives it by key, by button or by calling it, then
// steps the world through the fade. Hiding has two stages: the key press freezes the player and
// blinds the enemies, and after the black fade Hiding turns true. Leaving runs through a fade too,
// and the tests check which of movement and exposure to hits come back, and when. Tests call
// buildWithLocker() first, since it fills the pointers the other helpers use.
struct PlayerLocker : GameFixture {
  LockersManager* locker = nullptr;
  Object* lockerObject = nullptr;

  void buildWithLocker() {
    // Two and a half metres ahead, the door facing the player.
    build([this](World& w) { lockerObject = &buildLocker(w, nullptr, Vec3(0.f, 0.f, 2.5f), 180.f); });
    // The pointer is kept because the door object is renamed to LockerDoorClose while the player
    // hides, so a later lookup by this name would miss it.
    locker = lockerObject->child("LockerDoorOpen")->get<LockersManager>();
    ASSERT_NE(locker, nullptr);
    run(world, 4.2f);
  }
  Input& input() { return world.service<Input>(); }
  void pressE() {
    input().tapKey(Key::E);
    run(world, 3.f * kFrame);
  }
  std::vector<EnemySight*> eyes() {
    std::vector<EnemySight*> all;
    // The lookups are unchecked, so each of these names must exist in the built world with an Eyes
    // child.
    for (const char* e : {"DorvahParent", "GrandpaParent", "NosParent", "YsmeraMomParent", "YsmeraParent", "Child"})
      all.push_back(world.findPath(e)->child("Eyes")->get<EnemySight>());
    return all;
  }
  void enter() {
    pressE();
    run(world, 1.f);
    // A failed ASSERT leaves this helper alone; the calling test carries on with its next line.
    ASSERT_TRUE(locker->Hiding);
  }
};

TEST_F(PlayerLocker, EnteringBlindsTheEnemiesAtOnceAndHidesThePlayerAfterTheFade) {
  buildWithLocker();
  pressE();
  EXPECT_FALSE(movement->CanMove);
  EXPECT_FALSE(movement->CanSlide);
  EXPECT_FALSE(movement->PlayerCanGetHit);
  for (EnemySight* e : eyes()) EXPECT_TRUE(e->Hiding);
  EXPECT_FALSE(locker->Hiding) << "the black comes first";
  run(world, 0.5f);
  EXPECT_GT(locker->FadeScript->BlackScreen->alpha, 0.4f);

  run(world, 0.5f);  // past 0.9 s
  EXPECT_TRUE(locker->Hiding);
  EXPECT_EQ(locker->object().name(), "LockerDoorClose");
  EXPECT_TRUE(locker->Camera->activeSelf());
  EXPECT_TRUE(locker->unHideButton->activeSelf());
  const Vec3 parked = lockerObject->child("OutLockPos")->transform().position();
  EXPECT_NEAR(glm::length(player->transform().position() - parked), 0.f, 0.05f);
  EXPECT_EQ(enemies.dorvah->chasetime, 3.5f);
  EXPECT_EQ(enemies.pellira->chasetime, 3.5f);
  EXPECT_EQ(enemies.child->chasetime, 1.f);
  run(world, 3.f);
  EXPECT_TRUE(locker->Hiding) << "hidden until the player leaves";
}

TEST_F(PlayerLocker, LeavingByEGivesMovementBackFacingOutOfTheLocker) {
  buildWithLocker();
  enter();
  pressE();
  for (EnemySight* e : eyes()) EXPECT_FALSE(e->Hiding) << "the enemies see again as the player leaves";
  EXPECT_FALSE(locker->unHideButton->activeSelf());
  EXPECT_FALSE(movement->PlayerCanGetHit);
  run(world, 1.f);
  EXPECT_FALSE(locker->Hiding);
  EXPECT_EQ(locker->object().name(), "LockerDoorOpen");
  EXPECT_FALSE(locker->Camera->activeSelf());
  EXPECT_TRUE(movement->CanMove);
  EXPECT_TRUE(movement->CanSlide);
  EXPECT_TRUE(movement->PlayerCanGetHit);
  EXPECT_LT(player->transform().forward().z, -0.99f) << "facing away from the locker";
}

TEST_F(PlayerLocker, OnATouchScreenTheLeaveButtonLeavesThroughTheLockerCamerasRay) {
  // The profile is shared by the whole process and is read while the player is built, as the check
  // on PC shows. It is put back straight after the build so that later tests get the desktop
  // again.
  DeviceProfile::current().desktop = false;
  buildWithLocker();
  DeviceProfile::current().desktop = true;
  ASSERT_FALSE(movement->PC);
  locker->FadeLocker();  // what the interact button does
  run(world, 1.f);
  ASSERT_TRUE(locker->Hiding);
  std::string why;
  ASSERT_TRUE(Ui::press(world, "UnHideButton", &why)) << why;
  run(world, 1.2f);
  EXPECT_FALSE(locker->Hiding);
  EXPECT_TRUE(movement->CanMove);
}

TEST_F(PlayerLocker, AChasingPelliraWithinFourMetresThrowsThePlayerOutOnTheFirstFrameOfHiding) {
  buildWithLocker();
  Transform& p = enemies.pellira->transform();
  p.setPosition(locker->transform().position() + Vec3(0.f, 0.f, -3.5f));
  enemies.pellira->chasing = true;
  pressE();
  // With the three frames in pressE() this makes 0.85 s, just short of the 0.9 s at which hiding
  // begins. The 20 frames stepped below therefore include that moment, and adding the bool counts
  // the frames spent hidden.
  run(world, 0.8f);
  int hiddenFrames = 0;
  for (int i = 0; i < 20; ++i) {
    world.step(kFrame);
    hiddenFrames += locker->Hiding;
  }
  EXPECT_EQ(hiddenFrames, 1) << "thrown out on the first frame of hiding";
  EXPECT_FALSE(locker->Hiding);
  EXPECT_TRUE(movement->CanMove) << "movement returns at once";
  EXPECT_FALSE(movement->PlayerCanGetHit) << "but not the exposure, until the leave completes";
  run(world, 0.8f);
  EXPECT_TRUE(movement->PlayerCanGetHit);
}

TEST_F(PlayerLocker, AnEnemyThatIsNotChasingDoesNotThrowThePlayerOut) {
  buildWithLocker();
  // Nearer than Pellira in the test above, but with chasing left unset, so distance alone must not
  // end the hiding.
  enemies.dorvah->transform().setPosition(locker->transform().position() + Vec3(0.f, 0.f, -2.f));
  enter();
  run(world, 1.f);
  EXPECT_TRUE(locker->Hiding);
}

TEST_F(PlayerLocker, LeavingWithNosferatuTwoMetresAwayKeepsThePlayerFrozen) {
  buildWithLocker();
  enter();
  // Moved here after enter(), so what is tested is his distance at the moment of leaving. The
  // player ends up out and open to hits, but unable to move.
  enemies.nos->transform().setPosition(locker->transform().position() + Vec3(2.f, 0.f, 0.f));
  pressE();
  run(world, 1.f);
  EXPECT_FALSE(locker->Hiding);
  EXPECT_FALSE(movement->CanMove);
  EXPECT_TRUE(movement->PlayerCanGetHit);
}

TEST_F(PlayerLocker, AfterTheChildsBiteLeavingGivesNoMovementBack) {
  buildWithLocker();
  enter();
  enemies.child->Biten = true;
  pressE();
  run(world, 1.f);
  EXPECT_FALSE(locker->Hiding);
  EXPECT_FALSE(movement->CanMove);
}

}  // namespace
}  // namespace lk
