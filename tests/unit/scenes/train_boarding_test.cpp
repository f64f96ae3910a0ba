// The train's boarding volume in the real game scene: it rides in the car, so a player who
// stands where one boards while the train waits at the platform boards, and nobody boards
// there once the train has left.
#include <gtest/gtest.h>

#include "facility/endings/Countdown.h"
#include "facility/endings/InTrain.h"
#include "facility/puzzles/PuzzlesManager.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/prefs/Prefs.h"
#include "scenes/Scenes.h"
#include "setup/StoredKeys.h"
#include "tests/unit/test_frames.h"

namespace lk {
namespace {

TEST(GameSceneTrain, OneBoardsOnlyWhileTheTrainStandsAtThePlatform) {
  Prefs prefs;
  Prefs::setCurrent(&prefs);
  keys::installKeyTypes();
  keys::DiffData.set(5);  // Practice: no enemy comes by meanwhile
  keys::Ysmera.set(1);
  for (bool left : {false, true}) {
    World w;
    registerScenes(w);
    w.loadScene(kGameScene);
    w.applyPendingSceneLoad();
    run(w, 2.f);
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
  Prefs::setCurrent(nullptr);
}

}  // namespace
}  // namespace lk
