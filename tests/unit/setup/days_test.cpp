// The day cycle on the real player and game controller: the capture timeline, the game over
// after day 5 and in the Timed mode, and the stops of knocked-down and absent enemies.
#include <gtest/gtest.h>

#include "effects/Fading.h"
#include "platform/anim/Animator.h"
#include "platform/render/Camera.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "player/CameraLook.h"
#include "player/HealthbarManager.h"
#include "platform/ui/Controls.h"
#include "tests/unit/player/player_fixtures.h"

namespace lk {
namespace {

using namespace player_test;

// Adds fake doors to the shared game fixture, plus a capture started by hand. The tests then read
// the day change by running the world to moments just before and just after each event.
struct DaysFixture : GameFixture {
  std::vector<FakeDoor*> doors;

  // The first callback creates the doors in the world and the second hands them to the days
  // manager, so the list must be filled before the second one runs.
  void buildWithDoors() {
    build(
        [this](World& w) {
          for (int i = 0; i < DaysManager::kDoors; ++i)
            doors.push_back(&w.create("Door" + std::to_string(i + 1)).add<FakeDoor>());
        },
        [this] {
          for (std::size_t i = 0; i < doors.size(); ++i) days->Doors[i] = doors[i];
        });
  }
  // Past the opening freeze, then the capture: the enemy has frozen the player and calls NextDay.
  void capture() {
    // Every test that calls this has spent 4.5 s of world time before its own clock starts at
    // NextDay. A failed assertion here returns from this helper but doesn't stop the calling test.
    run(world, 4.5f);
    ASSERT_TRUE(movement->CanMove);
    // The test plays the enemy's part, so it sets the state an enemy leaves behind before asking
    // for the next day.
    days->InProgress = true;
    movement->CanMove = movement->CanSlide = false;
    days->NextDay();
  }
  float black() const { return days->FadeScript->BlackScreen->alpha; }
  // A sum over all doors: it equals kDoors after one close each, and a door closed twice would
  // push it past that.
  int closed() const {
    int n = 0;
    for (FakeDoor* d : doors) n += d->closes;
    return n;
  }
  Object* find(const char* path) const { return world.findPath(path); }
};

// Times count from NextDay. The checks bracket each event by about 0.1 s: the black-out starts
// near 1.5 s, the new day comes at 5.5 s, the wake-up at 7.5 s and control returns at 13.5 s. The
// run lengths add up, so changing one shifts every later check.
TEST_F(DaysFixture, ACaptureFreezesBlacksOutShowsTheNextDayWakesThePlayerAndGivesControlBack) {
  buildWithDoors();
  Transform& start = days->PlayerOriginalPos->transform();
  capture();
  player->transform().setPosition(Vec3(9.f, 1.f, 9.f));  // wherever the enemy caught the player

  // 0 s: frozen, blood, health refilled, the player hidden from lookups, the look levelled.
  days->HealthBar->HealthBar->setValue(120.f);
  world.step(kFrame);
  // The counter moves at once, while the text that shows it waits until 5.5 s.
  EXPECT_EQ(days->DaysCounter, 2.f);
  EXPECT_TRUE(days->InProgress);
  EXPECT_TRUE(find("BloodScreen")->activeSelf());
  // A search for "Player" by name or tag misses him from here until the wake-up, so the test keeps
  // to the pointer it already holds.
  EXPECT_EQ(player->name(), "Unnamed");
  EXPECT_EQ(player->tag(), "Untagged");
  EXPECT_FALSE(movement->CanMove);
  EXPECT_EQ(player->get<CameraLook>()->m_TopClamp, 0.f);

  run(world, 1.4f);  // 1.4 s: not black yet
  EXPECT_FLOAT_EQ(black(), 0.f);
  run(world, 0.6f);  // 2.0 s: half way into the 1 s black-out
  // Half a second into a one-second fade gives 0.5; the tolerance allows 0.05 s of frame rounding.
  EXPECT_NEAR(black(), 0.5f, 0.05f);
  EXPECT_FALSE(movement->CanSlide);

  run(world, 3.4f);  // 5.4 s: no day text yet, doors still open
  EXPECT_EQ(closed(), 0);
  run(world, 0.2f);  // 5.6 s
  EXPECT_EQ(days->DaysText->text, "Day 2");
  EXPECT_EQ(closed(), DaysManager::kDoors);
  EXPECT_GT(days->FadeScript->DaysText->alpha, 0.f);
  EXPECT_TRUE(movement->PlayerCanGetHit);
  EXPECT_TRUE(find("BloodFloor")->activeSelf()) << "day 2 leaves blood where the player wakes";
  EXPECT_EQ(enemies.dorvah->resets, 1) << "only the start-of-game reset so far";

  run(world, 1.8f);  // 7.4 s
  EXPECT_EQ(player->name(), "Unnamed");
  run(world, 0.2f);  // 7.6 s: wake-up
  EXPECT_EQ(player->name(), "Player");
  EXPECT_EQ(player->tag(), "Player");
  // One reset from the start of the game and one from this wake-up.
  EXPECT_EQ(enemies.dorvah->resets, 2);
  EXPECT_EQ(enemies.grandpa->resets, 2);
  EXPECT_EQ(enemies.pellira->resets, 2);
  EXPECT_EQ(enemies.child->resets, 2);
  EXPECT_EQ(enemies.ghost->resets, 2);
  EXPECT_EQ(enemies.nos->enables, 0) << "Nosferatu sleeps";
  EXPECT_EQ(days->Animations->currentState(), "Rise");
  EXPECT_NEAR(glm::length(player->transform().position() - start.position()), 0.f, 0.1f);
  EXPECT_FALSE(find("BloodScreen")->activeSelf()) << "no blood after waking before day 4";
  EXPECT_EQ(days->MainCamera->fieldOfView, 65.f);
  // The bar was set to 120 before the capture, so 500 shows a refill and not an untouched value.
  EXPECT_FLOAT_EQ(days->HealthBar->HealthBar->value(), 500.f);

  run(world, 5.8f);  // 13.4 s
  EXPECT_TRUE(days->InProgress);
  EXPECT_FALSE(movement->CanMove);
  run(world, 0.2f);  // 13.6 s
  EXPECT_FALSE(days->InProgress);
  EXPECT_TRUE(movement->CanMove);
  EXPECT_TRUE(movement->CanSlide);
  EXPECT_EQ(player->get<CameraLook>()->m_TopClamp, 85.f);
  // This world was put together without loading a scene, so the index stays at -1 until something
  // loads one; the game over below turns it to 0.
  EXPECT_EQ(world.sceneIndex(), -1) << "no scene load on a normal day";
}

TEST_F(DaysFixture, WhileACaptureIsHandledTheWalkingEnemiesStandStill) {
  buildWithDoors();
  NavMeshAgent& agent = world.findPath("DorvahParent")->add<NavMeshAgent>();
  // A speed other than zero, so that the zero below can come only from the stop.
  agent.speed = 3.f;
  enemies.dorvah->ai = &agent;
  capture();
  run(world, 0.1f);
  EXPECT_EQ(agent.speed, 0.f);
}

TEST_F(DaysFixture, ADayEndedWithNoEnemysReportShowsNoEarlierCapturesReason) {
  buildWithDoors();
  // The report comes before the capture and has to survive the change of day, since it is read 8 s
  // into it.
  days->ReportCapture("the Dorvah enemy saw the player");
  capture();
  run(world, 8.f);
  EXPECT_EQ(days->CaptureReason, "the Dorvah enemy saw the player");
  // 8 s and 6 s make 14 s, just past the return of control at 13.5 s. The second capture needs
  // that, because its helper asserts that the player can move.
  run(world, 6.f);  // control back on day 2
  ASSERT_FALSE(days->InProgress);
  capture();  // a shock: nobody reports why
  run(world, 8.f);
  EXPECT_EQ(days->DaysText->text, "Day 3");
  EXPECT_EQ(days->CaptureReason, "");
}

TEST_F(DaysFixture, FromDayFourTheBloodStaysOnAfterWaking) {
  buildWithDoors();
  // NextDay adds one, so starting from 3 gives day 4. The 8 s run ends after the wake-up, where an
  // earlier day would have cleared the blood.
  days->DaysCounter = 3.f;
  capture();
  run(world, 8.f);
  EXPECT_EQ(days->DaysText->text, "Day 4");
  EXPECT_TRUE(find("BloodScreen")->activeSelf());
}

TEST_F(DaysFixture, DayFiveIsWrittenInRed) {
  buildWithDoors();
  days->DaysCounter = 4.f;
  capture();
  // Past the text at 5.5 s and short of the wake-up.
  run(world, 6.f);
  EXPECT_EQ(days->DaysText->text, "Day 5");
  EXPECT_EQ(days->DaysText->color, Vec4(1.f, 0.f, 0.f, 1.f));
}

// The same bracketing as on a normal day, with other events: the game-over scene at 10.5 s, its
// text at 24.5 s and the menu at 28.5 s.
TEST_F(DaysFixture, ACaptureOnDayFiveEndsTheGameAndReturnsToTheMenuAt28_5Seconds) {
  buildWithDoors();
  days->DaysCounter = 5.f;
  capture();
  run(world, 5.6f);
  EXPECT_EQ(days->DaysText->text, "GameOver");
  EXPECT_EQ(closed(), 0) << "no new day: the doors stay as they are";
  run(world, 4.8f);  // 10.4 s
  EXPECT_FALSE(find("GameOver")->activeSelf());
  run(world, 0.2f);  // 10.6 s: the game-over scene
  EXPECT_TRUE(find("GameOver")->activeSelf());
  EXPECT_FALSE(player->activeSelf());
  EXPECT_FALSE(find("Enemies")->activeSelf());
  EXPECT_FALSE(find("BloodScreen")->activeSelf());
  EXPECT_FALSE(find("NosGameOver")->activeSelf()) << "Nosferatu never woke";
  run(world, 13.8f);  // 24.4 s
  EXPECT_FALSE(find("GameOverText")->activeSelf());
  run(world, 0.2f);  // 24.6 s
  EXPECT_TRUE(find("GameOverText")->activeSelf());
  run(world, 3.8f);  // 28.4 s
  EXPECT_EQ(world.sceneIndex(), -1);
  run(world, 0.2f);  // 28.6 s
  EXPECT_EQ(world.sceneIndex(), 0);
  EXPECT_NE(world.findPath("MenuRoot"), nullptr);
}

TEST_F(DaysFixture, AnyTimedModeCaptureEndsTheGameWithoutADayText) {
  // Set before the build, so the mode is already stored when the game starts.
  keys::TimedMode.set(1);
  buildWithDoors();
  capture();
  run(world, 10.6f);
  // The same count a capture on day 5 reaches, 5 + 1, although this game was still on day 1.
  EXPECT_EQ(days->DaysCounter, 6.f);
  EXPECT_EQ(days->DaysText->text, "Day 1") << "the day text is left alone";
  EXPECT_TRUE(find("GameOver")->activeSelf());
  // 10.6 s and 18 s make 28.6 s, just past the return to the menu.
  run(world, 18.f);
  EXPECT_EQ(world.sceneIndex(), 0);
}

TEST_F(DaysFixture, TheTimedModeOpensEveryDoorForGoodAtTheStart) {
  keys::TimedMode.set(1);
  buildWithDoors();
  run(world, kFrame);
  for (FakeDoor* d : doors) {
    EXPECT_EQ(d->cooldowns, 1);
    EXPECT_EQ(d->object().tag(), "Untagged");
  }
}

TEST_F(DaysFixture, OnceNosferatuIsAwakeTheGameOverShowsHimAndWakeUpsUseTheLaterPoint) {
  buildWithDoors();
  // A spot of its own, so the x and z checks can tell the later wake-up point from the original
  // one.
  days->PlayerUpdatePos->transform().setPosition(Vec3(5.f, 1.02f, -5.f));
  enemies.nos->Alive = true;
  capture();
  run(world, 7.6f);
  EXPECT_EQ(enemies.nos->enables, 1);
  EXPECT_NEAR(player->transform().position().x, 5.f, 0.05f);
  EXPECT_NEAR(player->transform().position().z, -5.f, 0.05f);

  // This brings the clock to 14.6 s, after the first capture has ended. The second is then started
  // directly, with the counter moved to 5 so that it ends the game.
  run(world, 7.f);
  days->DaysCounter = 5.f;
  days->InProgress = true;
  days->NextDay();
  run(world, 10.6f);
  EXPECT_TRUE(find("NosGameOver")->activeSelf());
}

TEST_F(DaysFixture, AKnockedDownEnemyIsCalledBackWithinASecondOfTheWakeUp) {
  buildWithDoors();
  knockDown->DorvahDead = true;
  knockDown->DorvahTimer = 80.f;
  knockDown->GrandpaDead = true;
  knockDown->GrandpaTimer = 50.f;
  knockDown->NosDead = true;
  capture();
  run(world, 7.6f);
  EXPECT_EQ(knockDown->DorvahTimer, 1.f);
  EXPECT_EQ(knockDown->GrandpaTimer, 1.f);
  // NosDead has been set for about 12 s and the timer is still at its full value, so nothing
  // counts the timers down here. The two values of 1 above were therefore written by the wake-up.
  EXPECT_EQ(knockDown->NosTimer, 120.f) << "Nosferatu is only stopped while awake (the timer holds Easy's 120 s)";
}

TEST_F(DaysFixture, AbsentEnemiesAreNotStoppedAndAKilledChildStaysDead) {
  // Both keys must be stored before the build, because the expected zeros below cover the
  // start-of-game reset as well as the wake-up's.
  keys::DorvahGrandpa.set(2);     // Grandpa only
  keys::YsmeraMom.setOn(false);  // no Pellira
  buildWithDoors();
  // Set before any frame runs, for the same reason: the child's expected count is 0, not 1.
  knockDown->BabyDead = true;
  capture();
  run(world, 7.6f);
  EXPECT_EQ(enemies.dorvah->resets, 0);
  EXPECT_EQ(enemies.grandpa->resets, 2);
  EXPECT_EQ(enemies.pellira->resets, 0);
  EXPECT_EQ(enemies.child->resets, 0);
}

TEST_F(DaysFixture, ADroppedShotgunIsRemovedAndGrandpaHasHisBack) {
  Object* shotgun = nullptr;
  // Doors play no part here, so the plain build is used. The dropped gun is found by its name,
  // while Grandpa's own is handed over by pointer and starts inactive so that its return shows.
  build([&](World& w) {
    w.create("ShotgunParent(Clone)");
    shotgun = &w.create("GrandpaShotgun");
    shotgun->setActive(false);
  });
  days->GrandpaShotgun = shotgun;
  capture();
  run(world, 7.6f);
  EXPECT_EQ(world.find("ShotgunParent(Clone)"), nullptr);
  EXPECT_TRUE(shotgun->activeSelf());
}

}  // namespace
}  // namespace lk
