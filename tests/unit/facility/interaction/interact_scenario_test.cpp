// The shipped facility, used as a player uses it, through the scenario language: take an item,
// swap it, drop it, open and close a door, open the red door with its key.
#include <sstream>

#include "platform/nav/NavCommands.h"
#include "platform/scenario/ScenarioRunner.h"
#include "facility/plan/FacilityBuilder.h"
#include "tests/unit/facility/facility_fixtures.h"
#include "tests/unit/facility/interaction/facility_interact_fixture.h"

namespace lk::test {
namespace {

struct InteractScenario : FacilityFixture {
  InteractScenario() {
    registerCoreCommands();
    registerNavCommands();
    registerUiCommands();
    registerInteractCommands();
  }
  // Runs scenario lines; the exit code, with the runner's output on failure.
  int run(const std::string& script) {
    std::ostringstream out;
    ScenarioRunner runner(world, out);
    if (!runner.load(script, "facility.scn")) return 2;
    const int code = runner.run();
    EXPECT_EQ(code, 0) << out.str();
    return code;
  }
};

TEST_F(InteractScenario, TheFacilityIsUsedThroughClicksAndTheDropButton) {
  FacilityBuildOptions options;
  options.navMesh = false;
  buildFacility(world, shippedFacility(), options);
  auto doors = fitFacilityDoors(world);
  EXPECT_GT(fitFacilityItems(world), 0);
  build(false);
  linkDoors(world, {days, kill, {}, {}, {}, {}});
  for (DoorBase* d : doors) ASSERT_NE(d, nullptr);

  // A plain door and the red door: stand before the opening, look at the middle of the leaf.
  std::string plainDoor, redDoor;
  for (DoorBase* d : doors) {
    auto* single = dynamic_cast<DoorManager*>(d);
    if (!single) continue;
    Object& o = single->object();
    if (plainDoor.empty() && o.name() == "DoorParent" && o.compareTag("Interactable")) plainDoor = o.path();
    if (o.name() == "RedDoorParent") {
      redDoor = o.path();
      puzzles->RedDoor = single;
    }
  }
  ASSERT_FALSE(plainDoor.empty());
  ASSERT_FALSE(redDoor.empty());
  auto approach = [](const std::string& door) {
    return "goto " + door.substr(0, door.rfind('/')) + "\nface " + door + "/Model\nwait 0.3\n";  // past the last click's debounce
  };

  // Take the crowbar; the red door will not open without its key.
  run("goto Crowbar\n"
      "wait 0.1\n"
      "click\n"
      "wait 0.1\n"
      "expect *:Inventory.HasCrowbar == true\n"
      "expect missing Crowbar\n" +
      approach(redDoor) +
      "click\n"
      "wait 0.5\n"
      "expect " + redDoor + ":DoorManager.Open == true\n"
      "expect " + redDoor + ":Animator.state == Locked\n");
  EXPECT_FALSE(puzzles->RedDoorOpened);

  // Swap the crowbar for the red key: the crowbar is left where the key lay.
  run("goto Redkey\n"
      "wait 0.3\n"
      "click\n"
      "wait 0.1\n"
      "expect *:Inventory.HasRedKey == true\n"
      "expect *:Inventory.HasCrowbar == false\n"
      "expect exists Crowbar(Clone)\n");

  // Open and close a plain door, then drop the key there and take it again.
  run(approach(plainDoor) +
      "click\n"
      "wait 2\n"
      "expect " + plainDoor + ":DoorManager.Open == false\n"
      "face " + plainDoor + "/Model\n"
      "wait 0.1\n"
      "click\n"
      "wait 2\n"
      "expect " + plainDoor + ":DoorManager.Open == true\n"
      "ui DropButton\n"
      "wait 1\n"
      "expect *:Inventory.HasRedKey == false\n"
      "expect exists Redkey(Clone)\n"
      "face Redkey(Clone)\n"  // thrown ahead into the doorway: take it from where the player stands
      "wait 0.3\n"
      "click\n"
      "wait 0.1\n"
      "expect *:Inventory.HasRedKey == true\n");

  // The key opens the red door, which is a plain door from then on.
  const std::string renamed = redDoor.substr(0, redDoor.rfind('/')) + "/DoorParent";
  run(approach(redDoor) +
      "click\n"
      "wait 0.1\n"
      "expect " + renamed + ":DoorManager.Open == false\n"
      "expect *:Inventory.HasRedKey == true\n");
  EXPECT_TRUE(puzzles->RedDoorOpened);
  EXPECT_EQ(puzzles->RedDoor->object().name(), "DoorParent");
}

TEST_F(InteractScenario, AClickAtNothingFailsTheScriptOnATouchScreenAndOnADesktop) {
  build();
  world.step(kFrame);
  for (bool desktop : {false, true}) {
    mover->PC = desktop;
    std::ostringstream out;
    ScenarioRunner runner(world, out);
    ASSERT_TRUE(runner.load("click\n", "click.scn"));
    EXPECT_EQ(runner.run(), 1) << (desktop ? "desktop" : "touch");
  }
  ahead("Crate", 1.f);
  world.step(kFrame);
  EXPECT_EQ(run("click\n"), 0) << "the button shows while something is aimed at";
  EXPECT_TRUE(interact->Clicked);
}

TEST_F(InteractScenario, TheFacilitysDoorsComeInTheDayCyclesOrderAndAllShutAfterACapture) {
  FacilityBuildOptions options;
  options.navMesh = false;
  options.visuals = false;
  buildFacility(world, shippedFacility(), options);
  auto doors = fitFacilityDoors(world);
  for (int i = 0; i < kFacilityDoors; ++i) {
    ASSERT_NE(doors[i], nullptr) << "Door" << i + 1;
    EXPECT_EQ(dynamic_cast<DoubleDoorManager*>(doors[i]) != nullptr, i >= 19) << "Door" << i + 1;
  }
  world.step(kFrame);
  for (int i = 0; i < kFacilityDoors; i += 3) doors[i]->CheckDoor();
  for (int i = 0; i < 120; ++i) world.step(kFrame);
  for (Door* d : doors) d->CloseDoor();  // the day cycle's ShutAllDoors
  for (int i = 0; i < 150; ++i) world.step(kFrame);
  for (int i = 0; i < kFacilityDoors; ++i) EXPECT_TRUE(doors[i]->Open) << "Door" << i + 1;
}

TEST_F(InteractScenario, ABoxOpenedWithTheCrowbarGivesUpWhatLiesInIt) {
  FacilityBuildOptions options;
  options.navMesh = false;
  buildFacility(world, shippedFacility(), options);
  fitFacilityItems(world);
  build(false);
  EXPECT_GE(fitFacilityInteractables(world, *interact), 4);

  // The first box holds the remote control in the first preset; shut, it is in the way.
  run("goto RemoteControl\n"
      "wait 0.1\n"
      "expect *:Interact.Interacting == true\n"
      "expect missing RemoteControlText\n");
  run("click\n"
      "wait 0.1\n"
      "expect *:Inventory.HasRemoteControl == false\n"
      "goto Crowbar\n"
      "wait 0.3\n"
      "click\n"
      "wait 0.1\n"
      "goto BoxOpen\n"
      "wait 0.3\n"
      "click\n"
      "wait 1\n"
      "expect *:Inventory.HasCrowbar == true\n"
      "goto RemoteControl\n"
      "wait 0.3\n"
      "click\n"
      "wait 0.1\n"
      "expect *:Inventory.HasRemoteControl == true\n"
      "expect exists Crowbar(Clone)\n");
}

}  // namespace
}  // namespace lk::test
