// The pilot's elevator ride in the game scene as it is built: the elevator stays on the floor
// where it was left, so a ride starts with the call button when it stands elsewhere.
#include <gtest/gtest.h>

#include <sstream>

#include "autopilot/Pilot.h"
#include "enemies/brain/EnemyModel.h"
#include "facility/elevator/Elevator.h"
#include "facility/puzzles/PuzzlesManager.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "tests/unit/test_game_scene.h"
#include "tests/unit/test_prefs.h"

namespace lk {
namespace {

TEST(PilotRide, TheElevatorLeftOnAnotherFloorIsCalledBeforeTheRide) {
  Log::setEcho(false);
  TestPrefs prefs;
  {
    World w;
    loadGameScene(w, 0.5f);
    auto* puzzles = w.findObjectOfType<PuzzlesManager>();
    auto* elevator = w.findObjectOfType<Elevator>();
    ASSERT_NE(puzzles, nullptr);
    ASSERT_NE(elevator, nullptr);
    // No hunter cuts the ride short.
    for (EnemyModel* e : w.findObjectsOfType<EnemyModel>()) e->object().setActive(false);
    std::ostringstream said;
    Pilot pilot(w, false, said);
    ASSERT_EQ(pilot.playerFloor(), 1);
    // The folding chair pushed out of the elevator's way gives it power.
    Object* chair = w.find("MovingChair");
    ASSERT_NE(chair, nullptr);
    ASSERT_TRUE(pilot.walkTo(*chair, "the chair") && pilot.aim(*chair, "the chair") && pilot.holdUse(3.5, "the chair"))
        << pilot.why();
    ASSERT_TRUE(puzzles->ChairMoved);
    // Left on floor 3: a ride there, then a capture that woke the player on floor 1.
    elevator->currentFloorTeller = elevator->currentFloorTeller2 = 3;
    ASSERT_TRUE(pilot.wait(2.0));  // its doors here shut

    EXPECT_TRUE(pilot.rideTo(2)) << pilot.why();
    EXPECT_EQ(pilot.playerFloor(), 2);
  }
  Log::setEcho(true);
}

}  // namespace
}  // namespace lk
