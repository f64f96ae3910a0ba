// Grandpa on a long corridor, built as the game builds him: the shot's charge by ShootTime, the
// path distances and cover he shoots from, the shot that meets the Dorvah enemy, the dance at
// his third point and the shotgun he picks up again.
#include <gtest/gtest.h>

#include <string>

#include "enemies/brain/EnemyEyes.h"
#include "enemies/grandpa/GrandpaAI.h"
#include "enemies/grandpa/GrandpaBuilder.h"
#include "enemies/grandpa/GrandpaShootAnim.h"
#include "platform/anim/Animator.h"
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

// Puts the gunman in a straight corridor, where the length of a path is nearly the difference in
// x, and checks when he charges, aims, fires, dances and arms himself. Corridor builds the whole
// scene in its constructor and runs past the first reset, so a test only places people, fixes what
// his eyes report and steps frames. FakeNos supplies little more than an Alive flag for the patrol
// to read. Aiming is read from his animator, and the result of a shot from the knock-down flag and
// the day cycle.
class FakeNos : public Behaviour<FakeNos, NosferatuModel> {
 public:
  void ResetAI() override {}
  void EnableNos() override { Alive = true; }
};

// A corridor 60 m long (x 0..60) and 6 m wide (z 0..6); his points spread along it, Path3 at
// (20, 3), 1 m from where a reset sends him.
struct Corridor : enemies_test::SceneWorld {
  explicit Corridor(int timedMode = 0) {
    // The base class has already installed the prefs and key types, so the key can be set here,
    // and it must be set before anything is built.
    keys::TimedMode.set(timedMode);
    {
      World::BuildScope scope(world);
      NavInput nav;
      enemies_test::solid(world, nav, "Floor", Vec3(0.f, -1.f, 0.f), Vec3(60.f, 0.f, 6.f));
      world.service<NavMesh>().build(nav);
      world.create("GameController");
      Object& points = world.create("GrandpaPoints");
      const float xs[7] = {5, 12, 20, 28, 36, 44, 52};
      for (int i = 0; i < 7; ++i) point(points, "Path" + std::to_string(i + 1), Vec3(xs[i], 0.f, 3.f));
      point(points, "Spawn1", Vec3(24.f, 0.f, 3.f));
      point(points, "SpawnLocation", Vec3(21.f, 0.f, 3.f));  // by Path3
      world.create("ItemLastSeen").transform().setPosition(Vec3(1.f, 0.f, 1.f));
      nos = &world.create("NosParent").add<FakeNos>();
    }
    buildPlayer(world, PlayerSpawn{Vec3(50.f, 0.f, 3.f), 0.f});
    buildGameController(world);
    buildKnockDown(world);
    buildGrandpa(world);
    Object* gc = world.findPath("GameController");
    days = gc->get<DaysManager>();
    kill = gc->get<KillDorvah>();
    player = world.findPath("Player");
    movement = player->get<MovementController>();
    root = world.findPath("GrandpaParent");
    ai = root->get<GrandpaAI>();
    eyes = root->getInChildren<GrandpaEyes>(true);
    gun = root->getInChildren<GrandpaShootAnim>(true);
    run(0.7f);  // past the first reset
  }

  void run(float seconds) {
    // Rounds to the nearest frame: 0.05 s is 3 frames, where plain truncation could lose one to
    // float error.
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) world.step(kFrame);
  }
  void point(Object& parent, const std::string& name, const Vec3& at) { world.create(name, &parent).transform().setPosition(at); }
  // His eyes stop looking; the test says what they see.
  void blindfold(bool sees) {
    eyes->setEnabled(false);
    eyes->Visible = sees;
  }
  // The default of 90 degrees faces him along +x, which is where the tests put the player.
  void placeGrandpa(const Vec3& feet, float yawDegrees = 90.f) {
    root->transform().setPosition(feet);
    root->transform().setRotation(glm::angleAxis(glm::radians(yawDegrees), kUp));
  }
  void placePlayer(const Vec3& feet) { player->transform().setPosition(feet + Vec3(0.f, kPlayerHalfHeight + 0.02f, 0.f)); }
  bool aiming() const { return ai->aiAnim && ai->aiAnim->getBool("Shooting"); }

  DaysManager* days = nullptr;
  KillDorvah* kill = nullptr;
  Object* player = nullptr;
  MovementController* movement = nullptr;
  Object* root = nullptr;
  GrandpaAI* ai = nullptr;
  GrandpaEyes* eyes = nullptr;
  GrandpaShootAnim* gun = nullptr;
  FakeNos* nos = nullptr;
};

TEST(GrandpaShot, TheChargeTakesAHundredOverSevenTimesShootTimeOfChasing) {
  struct Case {
    float shootTime, seconds;
  };
  // The charge grows by seven times ShootTime a second up to 100. At 2 that is 14 a second and
  // 7.14 s in all, at 5 it is 2.86 s and at 30 it is 0.48 s.
  for (const Case c : {Case{2.f, 100.f / 14.f}, Case{5.f, 100.f / 35.f}, Case{30.f, 100.f / 210.f}}) {
    SCOPED_TRACE(c.shootTime);
    Corridor f;
    f.placeGrandpa(Vec3(10.f, 0.f, 3.f));
    f.placePlayer(Vec3(50.f, 0.f, 3.f));
    f.ai->ShootTime = c.shootTime;
    f.blindfold(true);
    // Stops 0.15 s short of the expected moment; the second run ends 0.15 s after it.
    f.run(c.seconds - 0.15f);
    EXPECT_TRUE(f.ai->chasing);
    EXPECT_FALSE(f.ai->CanShoot);
    f.run(0.3f);
    EXPECT_TRUE(f.ai->CanShoot);
  }
}

TEST(GrandpaShot, HeShootsFromSevenToFortyMetresOfPathAndNeverAtAPlayerInCover) {
  struct Case {
    float playerX;
    bool inCover, shoots;
  };
  // He stands at x 10, so the paths are about 5, 20, 38 and 45 m: one too short, two in range, one
  // too long. The last row repeats the 20 m that works, with cover as the only difference.
  for (const Case c : {Case{15.f, false, false}, Case{30.f, false, true}, Case{48.f, false, true}, Case{55.f, false, false},
                       Case{30.f, true, false}}) {
    SCOPED_TRACE(testing::Message() << "player at " << c.playerX << (c.inCover ? " in cover" : ""));
    Corridor f;
    f.placeGrandpa(Vec3(10.f, 0.f, 3.f));
    f.placePlayer(Vec3(c.playerX, 0.f, 3.f));
    f.ai->ShootTime = 30.f;  // charged in half a second
    f.blindfold(true);
    f.movement->InCol = c.inCover;
    f.run(0.6f);
    // The shot must be charged or already under way, so that a row in which he does not aim fails
    // on distance or cover and not on time.
    ASSERT_TRUE(f.ai->CanShoot || f.ai->Shooting || f.aiming());
    EXPECT_EQ(f.aiming(), c.shoots) << "remaining " << f.ai->remaining;
  }
}

TEST(GrandpaShot, AShotThatMeetsTheDorvahEnemyKnocksHerDownAndSparesThePlayer) {
  for (bool herInTheWay : {true, false}) {
    SCOPED_TRACE(herInTheWay ? "she stands in the way" : "nothing in the way");
    Corridor f;
    f.placeGrandpa(Vec3(20.f, 0.f, 3.f));
    f.placePlayer(Vec3(35.f, 0.f, 3.f));
    if (herInTheWay) {
      Object& dorvah = f.world.create("DorvahHitbox");
      dorvah.setTag("dorvah");
      // On the straight line between him at x 20 and the player at x 35, and tall enough to stand
      // across the shot.
      dorvah.transform().setPosition(Vec3(27.f, 1.2f, 3.f));
      dorvah.add<BoxCollider>().size = Vec3(0.5f, 2.f, 0.5f);
    }
    f.blindfold(true);
    f.run(0.05f);
    // The 15 m between them is written in by hand because Shoot is called directly, without the
    // charge and the aiming that normally lead up to it.
    f.ai->aiDistance = 15.f;
    f.gun->Shoot();
    EXPECT_EQ(f.kill->KillDorvahNow, herInTheWay);
    EXPECT_EQ(f.days->InProgress, !herInTheWay);
    // The day is counted within the call to Shoot: nothing is stepped between the shot and these
    // checks.
    EXPECT_EQ(f.days->DaysCounter, herInTheWay ? 1.f : 2.f);
  }
}

TEST(GrandpaPatrol, AtHisThirdPointHeDancesOnlyWhileNosferatuIsNotAlive) {
  for (bool nosAlive : {false, true}) {
    SCOPED_TRACE(nosAlive ? "Nosferatu is up" : "Nosferatu sleeps");
    Corridor f;
    f.blindfold(false);
    f.nos->Alive = nosAlive;
    f.ai->Nos = f.nos;
    bool danced = false, laughed = false;
    for (int i = 0; i < 60 * 20; ++i) {
      f.world.step(kFrame);
      // Latched, because the dance is over well before the 20 s are.
      danced = danced || f.ai->Dancing;
      laughed = laughed || (f.ai->Laugh && f.ai->Laugh->activeSelf());
    }
    EXPECT_EQ(danced, !nosAlive);
    EXPECT_EQ(laughed, !nosAlive);
    // The next destination tells the two cases apart as well: x 5 is Path1 and x 44 is Path6.
    const Vec3 toward = f.ai->destination();
    EXPECT_NEAR(toward.x, nosAlive ? 5.f : 44.f, 0.1f) << "then on to " << (nosAlive ? "Path1" : "Path6");
  }
}

TEST(GrandpaShotgun, InTheTimedModeHeStartsUnarmedAndArmsHimselfWithADroppedShotgun) {
  Corridor f(1);
  EXPECT_FALSE(f.ai->GrandpaHasShotgun);
  EXPECT_FALSE(f.ai->GrandpaShotgun->activeSelf());
  // Unarmed, a charged shot is never fired.
  f.placeGrandpa(Vec3(10.f, 0.f, 3.f));
  f.placePlayer(Vec3(30.f, 0.f, 3.f));
  f.ai->ShootTime = 30.f;
  f.blindfold(true);
  f.run(1.f);
  // Charged, with the player 20 m off and in the open, so the missing shotgun is what keeps him
  // from aiming.
  EXPECT_TRUE(f.ai->CanShoot);
  EXPECT_FALSE(f.aiming());
  // A shotgun left on the floor where he walks.
  Object& prefab = f.world.create("ShotgunParent");
  prefab.add<BoxCollider>().size = Vec3(0.9f, 0.1f, 0.1f);
  prefab.add<Rigidbody>();
  // Switched off so that he cannot pick up the prefab itself; only the clone lies in his way.
  prefab.setActive(false);
  f.world.instantiate(prefab, f.root->transform().position() + Vec3(0.f, 0.3f, 0.f), Quat(1.f, 0.f, 0.f, 0.f));
  f.run(0.3f);
  // The clone has a name of its own, so finding none means it was taken, even though the prefab
  // still exists.
  EXPECT_EQ(f.world.find("ShotgunParent(Clone)"), nullptr) << "picked up";
  EXPECT_TRUE(f.ai->GrandpaHasShotgun);
  // The charge from before is still there, so he aims as soon as he is armed.
  EXPECT_TRUE(f.aiming());
}

}  // namespace
}  // namespace lk
