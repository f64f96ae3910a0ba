// The hunters of the game scene, as the game builds it, played for ten game minutes: each one
// roams its patrol through the doors in its way, and none is ever found stuck. Written over
// the hunters found in the scene, so that every hunter the game gains is held to the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "enemies/brain/EnemyModel.h"
#include "enemies/brain/EnemySight.h"
#include "facility/puzzles/PuzzlesManager.h"
#include "facility/doors/DoorBase.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "player/LockersManager.h"
#include "enemies/ysmera/YsmeraAI.h"
#include "facility/interaction/Inventory.h"
#include "player/CameraLook.h"
#include "weapons/knockdown/KillDorvah.h"
#include "weapons/syringe/SyringeGun.h"
#include "platform/prefs/Prefs.h"
#include "player/PlayerBuilder.h"
#include "setup/DaysManager.h"
#include "setup/StoredKeys.h"
#include "tests/unit/test_frames.h"
#include "tests/unit/test_game_scene.h"

namespace lk {
namespace {

constexpr float kRoamSeconds = 600.f;
constexpr int kPointsAtLeast = 4;          // of the seven
constexpr float kStandStillAtMost = 30.f;  // seconds meant to move without moving
// On the roof, over the top floor's dormitory: no way leads up there and the ceilings hide
// him from every floor, so it holds for any hunter on any floor.
const Vec3 kOutOfReach{11.f, 13.8f, 7.f};
// The middle of the lobby, on the ground floor, where the Dorvah enemy comes by.
const Vec3 kInTheOpen{37.f, 0.f, 23.f};

// The Child waits at its first point while the player is outside its area and circles its
// three only while he is inside it (below).
int pointsAtLeast(const EnemyModel& e) { return e.object().name() == "Child" ? 1 : kPointsAtLeast; }

float flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// What a hunter did that its own fields do not keep.
struct Watch {
  int stopsShort = 0;  // patrol stops more than 3 m short of where it was going
  bool chased = false;
  bool pausing = false;
};

struct GameRun {
  // A fresh game is Easy; `difficulty` ("DiffData") chooses another.
  explicit GameRun(std::uint64_t seed, int difficulty = 0) {
    Log::setEcho(false);
    Prefs::setCurrent(&prefs);
    keys::installKeyTypes();
    keys::DiffData.set(difficulty);
    w.random().seed(seed);
    loadGameScene(w);
    player = w.findPath("Player");
    all_ = w.findObjectsOfType<EnemyModel>(true);
    for (DoorBase* d : w.findObjectsOfType<DoorBase>(true)) shut[d] = d->Open;
  }
  ~GameRun() {
    Prefs::setCurrent(nullptr);
    Log::setEcho(true);
  }
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  // The hunters taking part: every enemy model active in the scene, but Nosferatu only once he
  // is up.
  std::vector<EnemyModel*> hunters() const {
    std::vector<EnemyModel*> out;
    for (EnemyModel* e : all_) {
      const auto* nos = dynamic_cast<const NosferatuModel*>(e);
      if (e->object().activeInHierarchy() && (!nos || nos->Alive)) out.push_back(e);
    }
    return out;
  }

  // What the secret ending leaves behind: the second stage set up, Nosferatu woken by the day.
  void enterSecondStage() {
    w.findPath("GameController")->get<PuzzlesManager>()->ResetBasics();
    w.findPath("NosParent")->get<NosferatuModel>()->EnableNos();
  }

  // Puts him there as the day cycle does at a wake-up.
  void movePlayer(const Vec3& feet) {
    const Vec3 at = feet + Vec3(0.f, kPlayerHalfHeight + 0.02f, 0.f);
    if (CharacterController* cc = player->get<CharacterController>()) cc->teleport(at);
    player->transform().setPosition(at);
  }

  // Frame by frame, watching every hunter and door; stops early once `until` holds.
  void play(float seconds, const std::function<bool()>& until = nullptr) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames && !(until && until()); ++i) {
      w.step(kFrame);
      for (EnemyModel* e : hunters()) {
        Watch& seen = watch[e];
        seen.chased = seen.chased || e->chasing;
        const bool pausing = e->PreparingForWalking && !e->walking && !e->chasing;
        if (pausing && !seen.pausing && e->ai &&
            flat(e->transform().position(), e->ai->destination()) > 3.f)
          ++seen.stopsShort;
        seen.pausing = pausing;
      }
      for (auto& [door, wasShut] : shut) {
        if (wasShut && !door->Open) ++doorsOpened;
        wasShut = door->Open;
      }
    }
  }

  // Every hunter roamed its patrol and was never stuck.
  void expectRoamed() {
    const std::vector<EnemyModel*> all = hunters();
    ASSERT_FALSE(all.empty()) << "no hunter in the game scene";
    for (EnemyModel* e : all) {
      SCOPED_TRACE(e->object().name());
      EXPECT_GE(e->patrolPointsReached, pointsAtLeast(*e));
      EXPECT_LE(e->longestStandStill, kStandStillAtMost);
      EXPECT_EQ(e->watchdogFirings, 0) << "found stuck and put back";
      EXPECT_EQ(watch[e].stopsShort, 0) << "stopped on the way, as if arrived";
    }
    EXPECT_GT(doorsOpened, 0) << "the doors in their way opened";
  }

  Prefs prefs;
  World w;
  Object* player = nullptr;
  std::map<EnemyModel*, Watch> watch;
  std::map<DoorBase*, bool> shut;
  int doorsOpened = 0;

 private:
  std::vector<EnemyModel*> all_;  // the scene builds its hunters once; some sit this game out
};

class HuntersRoam : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(HuntersRoam, TenMinutesWithThePlayerOutOfReachTakeEveryHunterRoundItsPatrol) {
  GameRun run(GetParam());
  // A fresh game has them all; each must be among those held to the roam.
  std::vector<std::string> names;
  for (EnemyModel* e : run.hunters()) names.push_back(e->object().name());
  for (const char* name : {"DorvahParent", "GrandpaParent", "Child"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << " takes no part";
  run.movePlayer(kOutOfReach);
  run.play(kRoamSeconds);
  run.expectRoamed();
  for (EnemyModel* e : run.hunters()) EXPECT_FALSE(run.watch[e].chased) << e->object().name() << " never saw him";
}

INSTANTIATE_TEST_SUITE_P(Seeds, HuntersRoam, ::testing::Values(1u, 2u, 3u));

TEST(HuntersRoamSecondStage, TenMinutesOfTheSecondStageTakePelliraWithHerEyesOpenAndNosferatuRoundTheirPatrols) {
  GameRun run(5);
  run.enterSecondStage();
  std::vector<std::string> names;
  for (EnemyModel* e : run.hunters()) names.push_back(e->object().name());
  for (const char* name : {"DorvahParent", "GrandpaParent", "NosParent", "YsmeraMomParent"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << " takes no part";
  run.movePlayer(kOutOfReach);
  run.play(kRoamSeconds);
  run.expectRoamed();
  for (EnemyModel* e : run.hunters()) EXPECT_FALSE(run.watch[e].chased) << e->object().name() << " never saw him";
  const EnemySight* eyes = run.w.findPath("YsmeraMomParent")->get<EnemyModel>()->sight();
  ASSERT_NE(eyes, nullptr);
  EXPECT_TRUE(eyes->object().activeInHierarchy()) << "Pellira's eyes are open";
}

TEST(HuntersChase, AHunterChasesThePlayerGivesUpWhenHeGetsAwayCatchesHimLaterAndRoamsOnAfterTheNewDay) {
  GameRun run(4);
  DaysManager& days = *run.w.findPath("GameController")->get<DaysManager>();
  const auto chaser = [&]() -> EnemyModel* {
    for (EnemyModel* e : run.hunters())
      if (e->chasing) return e;
    return nullptr;
  };
  // He waits in the open until a hunter comes by and sees him, then gets away upstairs.
  run.movePlayer(kInTheOpen);
  run.play(300.f, [&] { return chaser() != nullptr; });
  EnemyModel* hunter = chaser();
  ASSERT_NE(hunter, nullptr) << "nobody came by the lobby in five minutes";
  SCOPED_TRACE(hunter->object().name());
  run.movePlayer(kOutOfReach);
  run.play(20.f, [&] { return !hunter->chasing; });
  EXPECT_FALSE(hunter->chasing) << "gave up";
  EXPECT_EQ(days.DaysCounter, 1.f);
  // Later he steps into her way and is caught; the new day wakes him and puts the hunters
  // back on patrol.
  const auto aheadOfHer = [&] {
    return hunter->ai ? glm::length(hunter->ai->steeringTarget() - hunter->transform().position()) : 0.f;
  };
  run.play(120.f, [&] { return hunter->walking && aheadOfHer() > 5.f; });
  ASSERT_GT(aheadOfHer(), 5.f) << "walking on";
  run.movePlayer(hunter->ai->steeringTarget());
  run.play(60.f, [&] { return days.DaysCounter == 2.f; });
  ASSERT_EQ(days.DaysCounter, 2.f) << "caught";
  run.play(15.f);
  EXPECT_FALSE(days.InProgress) << "the new day has begun";
  // The day cycle shut every door: she opens them again on her way (half a roam keeps the
  // test short; the roams above are the full ten minutes).
  run.movePlayer(kOutOfReach);
  run.doorsOpened = 0;
  run.play(kRoamSeconds / 2.f);
  run.expectRoamed();
}

TEST(ChildRoams, WhileThePlayerHidesInALockerOfItsNurseryTheChildCirclesItsThreePoints) {
  GameRun run(5);
  Object* childObject = run.w.findPath("Child");
  ASSERT_NE(childObject, nullptr);
  EnemyModel& child = *childObject->get<EnemyModel>();
  const Object* area = run.w.findPath("ChildRestricedArea");
  ASSERT_NE(area, nullptr);
  const BoxCollider& box = *area->get<BoxCollider>();
  const Vec3 lo = area->transform().position() - box.size * 0.5f, hi = area->transform().position() + box.size * 0.5f;
  LockersManager* hideout = nullptr;
  for (LockersManager* l : run.w.findObjectsOfType<LockersManager>(true)) {
    const Vec3 p = l->transform().position();
    if (p.x > lo.x && p.x < hi.x && p.y > lo.y - 1.f && p.y < hi.y && p.z > lo.z && p.z < hi.z) hideout = l;
  }
  ASSERT_NE(hideout, nullptr) << "a locker in the nursery";
  run.play(10.f);  // the wake-up
  run.movePlayer(hideout->transform().position() + hideout->transform().forward() * 1.2f);
  run.play(0.5f);
  hideout->FadeLocker();
  run.play(10.f);  // a chase that saw him step in has ended
  run.watch.clear();
  run.play(300.f);
  EXPECT_TRUE(hideout->Hiding);
  EXPECT_EQ(child.patrolPointsReached, 3);
  EXPECT_LE(child.longestStandStill, kStandStillAtMost);
  EXPECT_EQ(child.watchdogFirings, 0);
  EXPECT_EQ(run.watch[&child].stopsShort, 0);
  EXPECT_FALSE(run.watch[&child].chased) << "it never saw him in the locker";
}

TEST(ChildShot, ASyringeFromTheRealGunKillsTheChildForGood) {
  GameRun run(7);
  run.play(10.f);  // awake
  Object* childObject = run.w.findPath("Child");
  ASSERT_NE(childObject, nullptr);
  Object* gc = run.w.findPath("GameController");
  SyringeGun& gun = *gc->get<SyringeGun>();
  gc->get<Inventory>()->HasSryingegun = true;  // in hand
  // Two and a half metres in front of it, looking down at its body.
  const Vec3 at = childObject->transform().position();
  const Vec3 feet = at + Vec3(0.f, 0.f, 2.5f);
  run.movePlayer(feet);
  run.player->transform().setRotation(lookRotation(Vec3(0.f, 0.f, -1.f)));
  CameraLook& look = *run.player->get<CameraLook>();
  look.verticalRotation = glm::degrees(std::atan2(1.7f - 0.5f, 2.5f));
  run.play(0.1f);
  gun.Shoot();
  run.play(0.1f);
  const KillDorvah& kill = *gc->get<KillDorvah>();
  EXPECT_TRUE(kill.BabyDead);
  run.play(2.f);
  EXPECT_FALSE(childObject->get<EnemyModel>()->chasing);
  EXPECT_TRUE(kill.BabyDead);
}

TEST(GhostRoams, SheDriftsUpToThePlayerVanishesAfterAnAttackAndComesOutOfHerPlaceAgain) {
  GameRun run(6, 3);  // Extreme: she drifts at 2 m/s
  Object* ghostObject = run.w.findPath("YsmeraParent");
  ASSERT_NE(ghostObject, nullptr);
  const YsmeraAI& ghost = *ghostObject->get<YsmeraAI>();
  // The far end of the top floor's platform, where the first reset sent her, looking at the wall.
  run.play(1.f);
  run.movePlayer(Vec3(66.f, 10.f, 33.f));
  run.player->transform().setRotation(Quat(1.f, 0.f, 0.f, 0.f));
  run.play(1.f);
  const float from = ghost.aiDistance;
  run.play(20.f);
  EXPECT_LT(ghost.aiDistance, from - 20.f) << "she drifted up behind him";
  EXPECT_FALSE(ghost.Attacking);
  // He turns to her: the attack; away again: she is gone to one of her places.
  Vec3 toHer = ghostObject->transform().position() - run.player->transform().position();
  toHer.y = 0.f;
  run.player->transform().setRotation(lookRotation(glm::normalize(toHer)));
  run.play(1.f);
  EXPECT_TRUE(ghost.Attacking);
  run.player->transform().setRotation(lookRotation(-glm::normalize(toHer)));
  run.play(0.5f);
  EXPECT_FALSE(ghost.Attacking);
  EXPECT_TRUE(ghost.Intrigger) << "in her respawn volume";
  const Vec3 place = ghostObject->transform().position();
  run.play(20.f);
  EXPECT_FALSE(ghost.Intrigger) << "out of it again";
  EXPECT_GT(glm::length(ghostObject->transform().position() - place), 3.f);
}

}  // namespace
}  // namespace lk
