// Pellira in a hall, built as the game builds her: blind until the second stage, then striking
// instead of catching (a strike every 4 s at most, its cost taken once, the capture only when the
// health is already that low), never striking a hidden or covered player, and throwing a player
// out of the locker she chases him into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/brain/EnemyEyes.h"
#include "enemies/brain/HearThis.h"
#include "enemies/pellira/PelliraBuilder.h"
#include "enemies/pellira/YsmeraMomAI.h"
#include "facility/interaction/InteractModel.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Controls.h"
#include "player/HealthbarManager.h"
#include "player/LockerKit.h"
#include "player/LockersManager.h"
#include "player/MovementController.h"
#include "player/PlayerBuilder.h"
#include "setup/DaysManager.h"
#include "setup/GameControllerBuilder.h"
#include "setup/StoredKeys.h"
#include "tests/unit/enemies/enemies_fixtures.h"
#include "tests/unit/test_frames.h"
#include "weapons/knockdown/KnockDownKit.h"

namespace lk {
namespace {

// Runs Pellira in a small hall with the real player, day and health components, and checks when
// she sees, strikes, captures, investigates a noise and empties a locker. PelliraHall builds the
// scene and keeps pointers to the parts that tests write or read. TestPuzzles stands in for the
// puzzles, so that a test can open the second stage by setting Stage2. Most events have no
// callback here, so the tests step one frame at a time and watch flags such as CanAttack, goitem
// and Hiding change. Where her sight is not the subject, blindfold() fixes what her eyes report.
class TestPuzzles : public Behaviour<TestPuzzles, PuzzlesModel> {
 public:
  void TextFadeOut() override {}
  void ItemFellPopUp() override {}
  void EnterGasZone() override {}
  void inspect(Inspector& in) override { inspectPuzzles(in); }
};

// A 24 m x 12 m hall (x 0..24, z 0..12); her points along its far side, a locker by the near
// wall at (6, 0.5) with its door to the hall.
struct PelliraHall : enemies_test::SceneWorld {
  // The floor, the navigation mesh, her named points and the GameController come first, and the
  // builders then work on that scene. The pointers are looked up only after all four builders have
  // run. Without withLocker, lockerObject and locker stay null, so only a test that asks for the
  // locker may use them.
  explicit PelliraHall(bool withLocker = false) {
    {
      World::BuildScope scope(world);
      NavInput nav;
      enemies_test::solid(world, nav, "Floor", Vec3(0.f, -1.f, 0.f), Vec3(24.f, 0.f, 12.f));
      world.service<NavMesh>().build(nav);
      puzzles = &world.create("GameController").add<TestPuzzles>();
      Object& points = world.create("YsmeraMomPoints");
      const float xs[7] = {3, 6, 9, 12, 15, 18, 21};
      for (int i = 0; i < 7; ++i) point(points, "Path" + std::to_string(i + 1), Vec3(xs[i], 0.f, 10.f));
      point(points, "Spawn1", Vec3(20.f, 0.f, 6.f));
      point(points, "SpawnLocation", Vec3(20.f, 0.f, 8.f));
      world.create("ItemLastSeen").transform().setPosition(Vec3(1.f, 0.f, 1.f));
      if (withLocker) lockerObject = &buildLocker(world, nullptr, Vec3(6.f, 0.f, 0.5f), 0.f);
    }
    buildPlayer(world, PlayerSpawn{Vec3(6.f, 0.f, 3.f), 90.f});
    buildGameController(world);
    buildKnockDown(world);
    buildPellira(world);
    Object* gc = world.findPath("GameController");
    days = gc->get<DaysManager>();
    health = gc->get<HealthbarManager>();
    player = world.findPath("Player");
    movement = player->get<MovementController>();
    root = world.findPath("YsmeraMomParent");
    pellira = root->get<YsmeraMomAI>();
    eyes = root->getInChildren<YsmeraMomVision>(true);
    if (lockerObject) locker = lockerObject->child("LockerDoorOpen")->get<LockersManager>();
    run(0.7f);  // past the first reset
  }

  void point(Object& parent, const std::string& name, const Vec3& at) { world.create(name, &parent).transform().setPosition(at); }
  void run(float seconds) { lk::run(world, seconds); }
  // The navigation agent is warped along with the transform, so that both agree on where she
  // stands. The check covers a Pellira whose ai is not set.
  void placePellira(const Vec3& feet) {
    root->transform().setPosition(feet);
    if (pellira->ai) pellira->ai->warp(feet);
  }
  // The player's origin is at mid-height, so the given feet position is raised by half the height,
  // plus 0.02 to start just clear of the floor.
  void placePlayer(const Vec3& feet) { player->transform().setPosition(feet + Vec3(0.f, kPlayerHalfHeight + 0.02f, 0.f)); }
  // Her eyes stop looking; the test says what they see.
  void blindfold(bool sees) {
    eyes->setEnabled(false);
    eyes->Visible = sees;
  }

  TestPuzzles* puzzles = nullptr;
  DaysManager* days = nullptr;
  HealthbarManager* health = nullptr;
  Object* player = nullptr;
  MovementController* movement = nullptr;
  Object* root = nullptr;
  YsmeraMomAI* pellira = nullptr;
  YsmeraMomVision* eyes = nullptr;
  Object* lockerObject = nullptr;
  LockersManager* locker = nullptr;
};

TEST(Pellira, BeforeTheSecondStageSheNeverChasesAPlayerStandingInFrontOfHerAndThenSheDoes) {
  PelliraHall hall;
  hall.placePellira(Vec3(6.f, 0.f, 6.f));
  hall.pellira->walkSpeed = 0.f;  // she stands and faces him
  bool chased = false;
  for (int i = 0; i < 60 * 8; ++i) {
    // She is turned toward the player before each step, because her own movement may turn her. She
    // stands at z 6 and he at z 3, so -z points straight at him, 3 m away.
    hall.root->transform().setRotation(lookRotation(Vec3(0.f, 0.f, -1.f)));
    hall.world.step(kFrame);
    chased = chased || hall.pellira->chasing;
  }
  EXPECT_FALSE(chased);
  EXPECT_FALSE(hall.eyes->object().activeInHierarchy()) << "her eyes are shut";
  EXPECT_EQ(hall.health->HealthBar->value(), 500.f);
  hall.puzzles->Stage2 = true;
  for (int i = 0; i < 30 && !hall.pellira->chasing; ++i) {
    hall.root->transform().setRotation(lookRotation(Vec3(0.f, 0.f, -1.f)));
    hall.world.step(kFrame);
  }
  EXPECT_TRUE(hall.eyes->object().activeInHierarchy());
  EXPECT_FALSE(hall.pellira->Check);
  EXPECT_TRUE(hall.pellira->chasing) << "the second stage opened her eyes";
}

TEST(Pellira, SeeingThePlayerSheStrikesEveryFourSecondsForItsCostAndTheStrikeAtThatCostOrLessIsACapture) {
  PelliraHall hall;
  hall.puzzles->Stage2 = true;
  // With 500 health and a cost of 150, three strikes leave 350, 200 and 50. The fourth finds 50,
  // which is not more than 150, so it captures.
  hall.pellira->HealthDecreaseRate = 150.f;
  hall.placePellira(Vec3(6.f, 0.f, 5.f));
  hall.blindfold(true);
  std::vector<float> strikes;  // seconds of each strike
  std::vector<float> healthAfter;
  bool couldAttack = hall.pellira->CanAttack;
  float t = 0.f;
  for (int i = 0; i < 60 * 16; ++i) {
    hall.world.step(kFrame);
    t += kFrame;
    // A strike shows as CanAttack going from true to false. couldAttack holds the value from the
    // last pass, so one strike is counted once however long CanAttack stays false.
    if (couldAttack && !hall.pellira->CanAttack) strikes.push_back(t);
    couldAttack = hall.pellira->CanAttack;
    // This comes after the strike is counted, so a strike that captures in the same frame is still
    // in the list. The health is noted here because the loop ends before the branch below could do
    // it.
    if (hall.days->InProgress) {
      healthAfter.push_back(hall.health->HealthBar->value());
      break;
    }
    // The size comparison allows one reading per strike, taken once Attacking has ended.
    // couldAttack is not refreshed after the extra step, so a change of CanAttack during it would
    // be noticed on the next pass, not lost.
    if (!strikes.empty() && healthAfter.size() < strikes.size() && !hall.pellira->Attacking) {
      hall.world.step(kFrame);  // the bar takes the strike on the frame after it
      t += kFrame;
      healthAfter.push_back(hall.health->HealthBar->value());
    }
  }
  ASSERT_EQ(strikes.size(), 4u);
  for (std::size_t i = 1; i < strikes.size(); ++i) EXPECT_NEAR(strikes[i] - strikes[i - 1], 4.f, 0.05f);
  ASSERT_EQ(healthAfter.size(), 4u);
  EXPECT_FLOAT_EQ(healthAfter[0], 350.f);
  EXPECT_FLOAT_EQ(healthAfter[1], 200.f);
  EXPECT_FLOAT_EQ(healthAfter[2], 50.f);
  EXPECT_FLOAT_EQ(healthAfter[3], 50.f) << "the capturing strike takes no health";
  EXPECT_TRUE(hall.days->InProgress) << "the fourth strike is a capture";
  EXPECT_TRUE(hall.pellira->InJumpscare);
  // Her body lunges into the lens, over the strike that caught.
  for (int i = 0; i < 6; ++i) hall.world.step(kFrame);
  ASSERT_TRUE(hall.pellira->aiAnim);
  EXPECT_EQ(hall.pellira->aiAnim->currentState(), "Jumpscare");
}

TEST(Pellira, APlayerInCoverOrHiddenIsNeverStruck) {
  struct Case {
    const char* what;
    bool inCol, canGetHit;
  };
  // Each case sets just one of the two protections, so each must stop the strikes by itself.
  // Pellira stands where she does strike an unprotected player in the test above.
  for (const Case c : {Case{"in a CP volume", true, true}, Case{"hidden", false, false}}) {
    SCOPED_TRACE(c.what);
    PelliraHall hall;
    hall.puzzles->Stage2 = true;
    hall.placePellira(Vec3(6.f, 0.f, 5.f));
    hall.blindfold(true);
    bool struck = false;
    for (int i = 0; i < 60 * 6; ++i) {
      // Both flags are written again before every step, so a value that the player's own code sets
      // lasts for one frame at most.
      hall.movement->InCol = c.inCol;
      hall.movement->PlayerCanGetHit = c.canGetHit;
      hall.world.step(kFrame);
      struck = struck || !hall.pellira->CanAttack;
    }
    // She must be chasing, or the lack of strikes would prove nothing. The 6 s run is also longer
    // than the 4 s between two strikes.
    EXPECT_TRUE(hall.pellira->chasing);
    EXPECT_FALSE(struck);
    EXPECT_EQ(hall.health->HealthBar->value(), 500.f);
  }
}

TEST(Pellira, ADroppedThingSendsHerRunningToItAndSheStopsFiveMetresShort) {
  PelliraHall hall;
  hall.blindfold(false);
  const Vec3 at(4.f, 0.f, 9.f);
  {
    World::BuildScope scope(hall.world);
    Object& crate = hall.world.create("Crate");
    crate.transform().setPosition(at + Vec3(0.f, 1.f, 0.f));
    crate.add<BoxCollider>().size = Vec3(0.2f);
    crate.add<Rigidbody>().mass = 1.f;
    crate.add<HearThis>();
  }
  bool ran = false;
  // goitem is false both before she hears the crate and after she gives it up, so ran tells the
  // two apart. The loop stops on the first frame after she gives up, which makes the distance
  // below the one at which she stopped caring, and 20 s is the limit.
  for (int i = 0; i < 60 * 20 && !(ran && !hall.pellira->goitem); ++i) {
    hall.world.step(kFrame);
    if (hall.pellira->goitem) {
      ran = true;
      EXPECT_EQ(hall.pellira->ai->speed, hall.pellira->chaseSpeed);
    }
  }
  ASSERT_TRUE(ran) << "she heard it";
  EXPECT_FALSE(hall.pellira->goitem) << "and gave it up on arrival";
  const Vec3 me = hall.root->transform().position();
  // Height is left out, since the crate's spot and her root need not be level.
  const float left = glm::length(Vec2(me.x - at.x, me.z - at.z));
  EXPECT_LE(left, 5.05f);
  EXPECT_GT(left, 4.f) << "not nearer than her 5 m";
}

TEST(Pellira, SheThrowsAPlayerOutOfTheLockerSheChasedHimInto) {
  PelliraHall hall(true);
  hall.puzzles->Stage2 = true;
  // She starts 8 m along the hall from the locker, beyond the 4 m checked at the end, so she has
  // to come closer before she can throw him out. Her eyes are left working here, and she must
  // really see him first.
  hall.placePellira(Vec3(14.f, 0.f, 3.f));
  hall.placePlayer(Vec3(6.f, 0.f, 1.6f));
  for (int i = 0; i < 120 && !hall.pellira->chasing; ++i) {
    hall.root->transform().setRotation(lookRotation(Vec3(-1.f, 0.f, 0.f)));
    hall.world.step(kFrame);
  }
  ASSERT_TRUE(hall.pellira->chasing) << "she saw him";
  hall.locker->FadeLocker();
  bool hid = false, thrownOut = false;
  for (int i = 0; i < 60 * 5 && !thrownOut; ++i) {
    hall.world.step(kFrame);
    hid = hid || hall.locker->Hiding;
    // Hiding is also false before he has got in, so hid must be set first. Only a change from
    // hiding to not hiding counts as thrown out.
    thrownOut = hid && !hall.locker->Hiding;
  }
  EXPECT_TRUE(hid);
  EXPECT_TRUE(thrownOut);
  EXPECT_LE(hall.locker->DistanceToPellira, 4.f);
  EXPECT_TRUE(hall.movement->CanMove);
}

}  // namespace
}  // namespace lk
