// The Ysmera ghost in a long hall, built as the game builds her: frozen while watched from
// afar, the attack only while she is both in view and in sight, the vanish after it, the one
// capture at no health left, and her absence.
#include <gtest/gtest.h>

#include "enemies/brain/EnemyEyes.h"
#include "enemies/ysmera/YsmeraAI.h"
#include "enemies/ysmera/YsmeraBuilder.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/ScreenStatic.h"
#include "platform/ui/Controls.h"
#include "player/CameraLook.h"
#include "player/HealthbarManager.h"
#include "player/MovementController.h"
#include "player/PlayerBuilder.h"
#include "setup/DaysManager.h"
#include "setup/GameControllerBuilder.h"
#include "setup/LoadPrefs.h"
#include "setup/StoredKeys.h"
#include "tests/unit/enemies/enemies_fixtures.h"
#include "tests/unit/test_frames.h"

namespace lk {
namespace {

// A 40 m x 10 m hall along x; her three places at its ends and its middle.
struct Hall : enemies_test::SceneWorld {
  explicit Hall(int ysmera = 0) {
    keys::Ysmera.set(ysmera);
    build();
    Object* gc = world.findPath("GameController");
    days = gc->get<DaysManager>();
    health = gc->get<HealthbarManager>();
    player = world.findPath("Player");
    look = player->get<CameraLook>();
    ghostObject = world.findPath("YsmeraParent");
    ghost = ghostObject->get<YsmeraAI>();
    eyes = ghostObject->getInChildren<YsmeraRaycast>(true);
    run(world, 1.f);
  }

  void build() {
    World::BuildScope whole(world);
    {
      World::BuildScope scope(world);
      NavInput nav;
      enemies_test::solid(world, nav, "Floor", Vec3(0.f, -1.f, 0.f), Vec3(40.f, 0.f, 10.f));
      world.service<NavMesh>().build(nav);
      world.create("TeleportDest").transform().setPosition(Vec3(1.f, 0.f, 5.f));
      world.create("TeleportDest2").transform().setPosition(Vec3(39.f, 0.f, 5.f));
      world.create("TeleportDest3").transform().setPosition(Vec3(20.f, 0.f, 9.f));
      // Her volume at the far end of the hall.
      Object& volume = world.create("YsmeraRespawnTrigger");
      volume.setLayer(Layers::index("trig"));
      volume.transform().setPosition(Vec3(4.f, 1.5f, 5.f));
      BoxCollider& box = volume.add<BoxCollider>();
      box.size = Vec3(4.f, 3.f, 4.f);
      box.isTrigger = true;
      world.create("GameController");
    }
    buildPlayer(world, PlayerSpawn{Vec3(30.f, 0.f, 5.f), -90.f});
    buildGameController(world);
    buildYsmera(world);
  }

  // Her eyes stop looking; the test says what they see.
  void blindfold(bool sees) {
    eyes->setEnabled(false);
    eyes->detected = sees;
  }
  void placeGhost(const Vec3& feet) { ghostObject->transform().setPosition(feet); }
  // The player faces along x: toward her (-x) or away from her (+x).
  void playerFaces(bool towardHer) {
    player->transform().setRotation(glm::angleAxis(glm::radians(towardHer ? -90.f : 90.f), kUp));
    look->verticalRotation = 0.f;
  }
  float ghostX() const { return ghostObject->transform().position().x; }
  bool shown() const {
    if (ghost->ysmeraSkin) return ghost->ysmeraSkin->enabled();  // her sculpted figure
    return ghost->ysmeraMesh && ghost->ysmeraMesh->enabled() && ghost->YsmeraHair && ghost->YsmeraHair->enabled();
  }

  DaysManager* days = nullptr;
  HealthbarManager* health = nullptr;
  Object* player = nullptr;
  CameraLook* look = nullptr;
  Object* ghostObject = nullptr;
  YsmeraAI* ghost = nullptr;
  YsmeraRaycast* eyes = nullptr;
};

TEST(YsmeraGhost, WatchedFromBeyondTenMetresSheStandsStillAndOtherwiseDriftsCloser) {
  Hall h;
  h.blindfold(false);  // behind something: in his view, not in sight
  h.placeGhost(Vec3(12.f, 0.f, 5.f));
  h.playerFaces(true);
  run(h.world, 0.2f);
  const float before = h.ghostX();
  run(h.world, 2.f);
  EXPECT_NEAR(h.ghostX(), before, 0.05f) << "watched from 18 m";
  EXPECT_FALSE(h.ghost->Attacking);
  ASSERT_TRUE(h.ghost->figureAnim) << "her sculpted figure moves";
  EXPECT_EQ(h.ghost->figureAnim->currentState(), "Idle") << "she hangs still";
  h.playerFaces(false);
  run(h.world, 2.f);
  EXPECT_GT(h.ghostX(), before + 0.5f) << "he looks away: she comes";
  EXPECT_EQ(h.ghost->figureAnim->currentState(), "Drift") << "her gown and hair trail as she comes";
  // Within 10 m she keeps coming though he watches.
  h.placeGhost(Vec3(22.f, 0.f, 5.f));
  h.playerFaces(true);
  run(h.world, 0.5f);
  const float near = h.ghostX();
  run(h.world, 1.f);
  EXPECT_GT(h.ghostX(), near + 0.2f);
}

struct AttackCase {
  bool facing;
  bool inSight;
  bool attacks;
};
class YsmeraAttack : public ::testing::TestWithParam<AttackCase> {};

TEST_P(YsmeraAttack, SheAttacksOnlyWhileInHisViewAndInSight) {
  Hall h;
  h.blindfold(GetParam().inSight);
  h.placeGhost(Vec3(15.f, 0.f, 5.f));
  h.playerFaces(GetParam().facing);
  run(h.world, 1.f);
  EXPECT_EQ(h.ghost->Attacking, GetParam().attacks);
  EXPECT_EQ(h.ghost->staticscreen->alpha > 0.f, GetParam().attacks) << "the static";
  EXPECT_EQ(h.health->HealthBar->value() < 500.f, GetParam().attacks) << "the drain";
  EXPECT_EQ(h.shown(), GetParam().inSight);
}

INSTANTIATE_TEST_SUITE_P(Cases, YsmeraAttack,
                         ::testing::Values(AttackCase{true, true, true}, AttackCase{true, false, false},
                                           AttackCase{false, true, false}, AttackCase{false, false, false}));

TEST(YsmeraGhost, InsideHerRespawnVolumeSheIsUnseenAndCannotAttack) {
  Hall h;
  h.blindfold(true);
  h.placeGhost(Vec3(4.f, 0.f, 5.f));
  h.playerFaces(true);
  run(h.world, 0.3f);
  EXPECT_TRUE(h.ghost->Intrigger);
  EXPECT_FALSE(h.ghost->Attacking);
  EXPECT_FALSE(h.shown());
  // Out of it, the same look is an attack.
  h.placeGhost(Vec3(12.f, 0.f, 5.f));
  run(h.world, 0.3f);
  EXPECT_FALSE(h.ghost->Intrigger);
  EXPECT_TRUE(h.ghost->Attacking);
  EXPECT_TRUE(h.shown());
}

TEST(YsmeraGhost, LookingAwayAfterAnAttackSendsHerToOneOfHerPlacesOnce) {
  Hall h;
  h.blindfold(true);
  h.placeGhost(Vec3(15.f, 0.f, 5.f));
  h.playerFaces(true);
  run(h.world, 1.f);
  ASSERT_TRUE(h.ghost->Attacking);
  h.playerFaces(false);
  h.world.step(kFrame);
  EXPECT_FALSE(h.ghost->Attacking);
  EXPECT_TRUE(h.ghost->Resetting);
  // From 15 m along the hall: farther from the second place than the first, nearer the third
  // than the second: the third; and nearer it than the first, so the first after all.
  EXPECT_LT(glm::length(h.ghostObject->transform().position() - Vec3(1.f, 0.f, 5.f)), 0.5f);
  EXPECT_EQ(h.ghost->token3, 1);
  run(h.world, 1.1f);
  EXPECT_FALSE(h.ghost->Resetting) << "moving again after 1 s";
}

TEST(YsmeraGhost, HealthRunningOutDuringAnAttackStartsExactlyOneCapture) {
  Hall h;
  h.blindfold(true);
  h.placeGhost(Vec3(15.f, 0.f, 5.f));
  h.playerFaces(true);
  run(h.world, 0.5f);
  ASSERT_TRUE(h.ghost->Attacking);
  h.health->HealthBar->setValue(0.f);
  h.world.step(kFrame);
  EXPECT_TRUE(h.days->InProgress);
  EXPECT_EQ(h.days->DaysCounter, 2.f);
  run(h.world, 0.5f);
  EXPECT_EQ(h.days->DaysCounter, 2.f) << "one capture";
  EXPECT_FALSE(h.ghost->Attacking);
}

TEST(YsmeraGhost, WithoutHerInTheGameSheIsNeverDrawnNeverMovesAndTheLookIsFree) {
  Hall h(1);
  ASSERT_FALSE(h.world.findPath("GameController")->get<LoadPrefs>()->YsmeraExist);
  h.blindfold(true);
  h.placeGhost(Vec3(15.f, 0.f, 5.f));
  h.playerFaces(false);
  run(h.world, 2.f);
  EXPECT_FALSE(h.shown());
  EXPECT_NEAR(h.ghostX(), 15.f, 0.01f);
  EXPECT_EQ(h.look->m_TopClamp, 85.f);
  h.playerFaces(true);
  run(h.world, 1.f);
  EXPECT_FALSE(h.ghost->Attacking);
}

}  // namespace
}  // namespace lk
