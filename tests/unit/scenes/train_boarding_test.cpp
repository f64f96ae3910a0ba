// The train in the real game scene: its boarding volume rides in the car, so a player who
// stands where one boards while the train waits at the platform boards, and nobody boards
// there once the train has left; and the car's side is open where the platform's doors are.
#include <gtest/gtest.h>

#include "facility/endings/Countdown.h"
#include "facility/endings/InTrain.h"
#include "facility/puzzles/PuzzlesManager.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/anim/Animator.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "setup/StoredKeys.h"
#include "tests/unit/test_frames.h"
#include "tests/unit/test_game_scene.h"
#include "tests/unit/test_prefs.h"

namespace lk {
namespace {

TEST(GameSceneTrain, OneBoardsOnlyWhileTheTrainStandsAtThePlatform) {
  TestPrefs prefs;
  keys::DiffData.set(5);  // Practice: no enemy comes by meanwhile
  keys::Ysmera.set(1);
  for (bool left : {false, true}) {
    World w;
    loadGameScene(w, 2.f);
    Object* gc = w.find("GameController");
    ASSERT_NE(gc, nullptr);
    PuzzlesManager* pm = gc->get<PuzzlesManager>();
    ASSERT_NE(pm, nullptr);
    ASSERT_TRUE(pm->TrainCoundown && pm->TrainCheck);
    Countdown& station = *pm->TrainCoundown;
    InTrain& boarding = *pm->TrainCheck;

    // Called, and brought in within 11 s: the last 10 s are its ride in.
    station.setEnabled(true);
    run(w, kFrame);
    station.countdownTime = 11.f;
    run(w, 12.f);
    ASSERT_TRUE(station.TrainArrived);
    const Vec3 aboard = boarding.transform().position();
    if (left) {
      station.trainLeaveTime = 0.5f;
      run(w, 10.f);  // its 8 s ride out, and a little
      EXPECT_GT(glm::distance(boarding.transform().position(), aboard), 50.f) << "the volume left with the train";
    }
    Object* player = w.find("Player");
    ASSERT_NE(player, nullptr);
    player->get<CharacterController>()->teleport(aboard);
    run(w, 0.5f);
    EXPECT_EQ(pm->Ending, !left) << (left ? "where the train stood, after it left" : "aboard the standing train");
  }
}

// The car is laid out around the platform's doors as they stand shut: each door, shut, is in
// the middle of an opening of the car's platform side.
TEST(GameSceneTrain, TheCarIsOpenWhereThePlatformsDoorsStand) {
  TestPrefs prefs;
  keys::DiffData.set(5);
  keys::Ysmera.set(1);
  World w;
  loadGameScene(w, 2.f);
  PuzzlesManager* pm = w.find("GameController")->get<PuzzlesManager>();
  ASSERT_TRUE(pm && pm->TrainCoundown && pm->Train);
  Countdown& station = *pm->TrainCoundown;
  station.setEnabled(true);
  run(w, kFrame);
  station.countdownTime = 11.f;
  run(w, 12.f);
  ASSERT_TRUE(station.TrainArrived);
  const Transform& train = pm->Train->transform();
  Object* car = pm->Train->child("Car");
  ASSERT_NE(car, nullptr);
  for (Animator* door : {station.TrainDoors1.get(), station.TrainDoors2.get()}) {
    ASSERT_NE(door, nullptr);
    door->play("Close", 0, 0.f);
    run(w, 1.5f);
    const Vec3 at = train.inverseTransformPoint(door->transform().position());
    float below = -1e9f, above = 1e9f;  // the side's ends either side of the door, along the car
    for (Transform* t : car->transform().children()) {
      if (t->object().name() != "Side" || (t->localPosition().x < 0.f) != (at.x < 0.f)) continue;
      const MeshRenderer* r = t->object().get<MeshRenderer>();
      ASSERT_TRUE(r && r->mesh);
      const float mid = t->localPosition().z, half = r->mesh->bounds().extents.z;
      EXPECT_FALSE(mid - half < at.z && at.z < mid + half) << "a wall where a door stands, at " << at.z;
      if (mid + half <= at.z) below = std::max(below, mid + half);
      if (mid - half >= at.z) above = std::min(above, mid - half);
    }
    EXPECT_NEAR((below + above) * 0.5f, at.z, 0.05f) << "the opening is centred on the door";
  }
}

}  // namespace
}  // namespace lk
