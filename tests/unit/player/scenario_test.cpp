// The locker scenario on a fixture room: `walkto` walks the player's own controller round a
// wall to a locker, E hides in it and E leaves it. The same script runs on the facility once it
// is in the game scene (tests/scenarios/player_locker.scn).
#include <gtest/gtest.h>

#include <sstream>

#include "player/LockerKit.h"
#include "platform/input/Input.h"
#include "platform/nav/NavCommands.h"
#include "platform/nav/NavFromColliders.h"
#include "platform/nav/NavMesh.h"
#include "platform/scenario/ScenarioRunner.h"
#include "facility/interaction/FacilityUse.h"
#include "tests/unit/player/player_fixtures.h"
#include "tests/unit/test_prefs.h"

namespace lk {
namespace {

using namespace player_test;

void wall(World& w, const char* name, Vec3 center, Vec3 size) {
  Object& o = w.create(name);
  o.transform().setPosition(center);
  o.add<BoxCollider>().size = size;
}

// A 16 x 16 m room split by a wall with a gap at one end; the locker stands beyond it.
void buildRoom(World& world) {
  {
    World::BuildScope build(world);
    wall(world, "Floor", Vec3(0.f, -0.5f, 0.f), Vec3(16.f, 1.f, 16.f));
    wall(world, "NorthWall", Vec3(0.f, 1.5f, 8.f), Vec3(16.f, 3.f, 0.3f));
    wall(world, "SouthWall", Vec3(0.f, 1.5f, -8.f), Vec3(16.f, 3.f, 0.3f));
    wall(world, "EastWall", Vec3(8.f, 1.5f, 0.f), Vec3(0.3f, 3.f, 16.f));
    wall(world, "WestWall", Vec3(-8.f, 1.5f, 0.f), Vec3(0.3f, 3.f, 16.f));
    wall(world, "Divider", Vec3(-2.f, 1.5f, 2.f), Vec3(12.f, 3.f, 0.3f));  // gap from x = 4 to 8
    buildLocker(world, nullptr, Vec3(-5.f, 0.f, 7.6f), 180.f);
    world.create("GameController");
  }
  buildPlayer(world, PlayerSpawn{Vec3(-5.f, 0.f, -5.f), 0.f});
  buildFacilityUse(world);
  buildGameController(world);
  buildPauseMenu(world);
  linkFacilityUse(world);
  NavMesh& nav = world.service<NavMesh>();
  nav.build(navInputFromColliders(world, ~Layers::mask({"Player", "trig"})));
}

TEST(PlayerScenario, ThePlayerWalksRoundAWallToALockerHidesInItAndLeavesIt) {
  Log::setEcho(false);
  TestPrefs prefs;
  registerCoreCommands();
  registerInputCommands();
  registerNavCommands();
  World world;
  world.registerScene(1, buildRoom);

  std::ostringstream out;
  ScenarioRunner runner(world, out);
  ASSERT_TRUE(runner.load("scene 1\n"
                          "wait 4.5\n"
                          "walkto OutLockPos\n"
                          "expect Player:MovementController.Fell == false\n"
                          "face LockerDoorOpen\n"
                          "tap E\n"
                          "wait 1.5\n"
                          "expect LockerDoorClose:LockersManager.Hiding == true\n"
                          "expect Player:MovementController.CanMove == false\n"
                          "wait 2\n"
                          "tap E\n"
                          "wait 1.5\n"
                          "expect LockerDoorOpen:LockersManager.Hiding == false\n"
                          "expect Player:MovementController.CanMove == true\n",
                          "player_locker.scn"))
      << out.str();
  EXPECT_EQ(runner.run(), 0) << out.str();
  // The walk went round the divider's end, by the player's own controller.
  Object* player = world.findPath("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_GT(player->transform().position().z, 5.f);
  Log::setEcho(true);
}

}  // namespace
}  // namespace lk
