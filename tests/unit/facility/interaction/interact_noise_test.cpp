// Dropped copies fall, sound, and send Grandpa and Pellira to where they landed.
#include "tests/unit/facility/interaction/facility_interact_fixture.h"

#include "enemies/brain/HearThis.h"
#include "setup/LoadPrefs.h"

namespace lk::test {
namespace {

// Builds a small world with a floor, the game's flags, two fake enemies and the item templates,
// then lets item copies go in it and reads what changed. The alert test sets the flags of one
// table row, has drop create the copy and run the world until it lands, and then compares each
// enemy's goitem and the marker's place with the row. Each row gets a NoiseRoom of its own, so
// nothing set by one drop can carry over to the next. Flags have to be set before the drop, since
// the landing happens inside it.
struct NoiseRoom {
  NoiseRoom() {
    Object& floor = world.create("Floor");
    // Half the 0.1 m thickness below zero, so the top of the floor lies at y = 0.
    floor.transform().setPosition({0.f, -0.05f, 0.f});
    floor.add<BoxCollider>().size = Vec3(40.f, 0.1f, 40.f);
    Object& controller = world.create("GameController");
    // The game setup and the day cycle hold what the noise maker reads on "GameController".
    prefs = &addSwitchedOff<LoadPrefs>(controller);
    prefs->GrandpaExist = prefs->YsmeraMomExist = true;
    days = &addSwitchedOff<DaysManager>(controller);
    kill = &controller.add<FakeKill>();
    inventory = &controller.add<Inventory>();
    grandpa = &world.create("GrandpaParent").add<FakeEnemy>();
    pellira = &world.create("YsmeraMomParent").add<FakeEnemy>();
    marker = &world.create("ItemLastSeen");
    // Far from the drop at (2, 1, 3), about 17.7 m away on the ground, so the 0.5 m check can pass
    // only if the marker was moved.
    marker->transform().setPosition({-10.f, 0.f, -10.f});
    buildItemTemplates(world, *inventory);
  }
  // A dropped copy of the crowbar one metre up; runs until it has landed.
  Object& drop(bool dontAlert = false) {
    Object& copy = world.instantiate(*inventory->CrowbarPrefab, Vec3(2.f, 1.f, 3.f), Quat(1.f, 0.f, 0.f, 0.f));
    // Set on the copy before the first step, so it holds by the time the item lands.
    copy.get<HearThis>()->DontAlert = dontAlert;
    for (int i = 0; i < 60; ++i) world.step(kFrame);
    return copy;
  }

  World world;
  LoadPrefs* prefs = nullptr;
  DaysManager* days = nullptr;
  FakeKill* kill = nullptr;
  Inventory* inventory = nullptr;
  FakeEnemy* grandpa = nullptr;
  FakeEnemy* pellira = nullptr;
  Object* marker = nullptr;
};

struct NoiseCase {
  const char* what;
  bool grandpaExists, grandpaDown, grandpaStunned, capture, dontAlert;
  bool grandpaGoes, pelliraGoes;
};

TEST(InteractNoise, ALandingCopyAlertsTheEnemiesThatCanCome) {
  const NoiseCase cases[] = {
      {"both", true, false, false, false, false, true, true},
      {"no Grandpa in this game", false, false, false, false, false, false, true},
      {"Grandpa knocked down", true, true, false, false, false, false, true},
      {"Grandpa stunned", true, false, true, false, false, false, true},
      {"during a capture", true, false, false, true, false, false, false},
      {"a quiet item", true, false, false, false, true, false, false},
  };
  for (const NoiseCase& c : cases) {
    SCOPED_TRACE(c.what);
    NoiseRoom room;
    room.prefs->GrandpaExist = c.grandpaExists;
    room.kill->GrandpaDead = c.grandpaDown;
    room.grandpa->Stunning = c.grandpaStunned;
    room.days->InProgress = c.capture;
    Object& copy = room.drop(c.dontAlert);
    EXPECT_EQ(room.grandpa->goitem, c.grandpaGoes);
    EXPECT_EQ(room.pellira->goitem, c.pelliraGoes);
    const bool moved = distance(room.marker->transform().position(), copy.transform().position()) < 0.5f;
    // One enemy is enough to move the marker: with Grandpa knocked down it still moves, for
    // Pellira alone.
    EXPECT_EQ(moved, c.grandpaGoes || c.pelliraGoes) << "the marker goes to the item";
    EXPECT_TRUE(copy.get<AudioSource>()->isPlaying()) << "the item sounds in every case";
  }
}

TEST(InteractNoise, ACaptureDropsTheItemWithTheGentlerPush) {
  NoiseRoom room;
  room.world.create("DropPoint");
  room.days->InProgress = true;
  Object& copy = room.world.instantiate(*room.inventory->SafekeyPrefab, Vec3(0.f, 1.f, 0.f), Quat(1.f, 0.f, 0.f, 0.f));
  room.world.step(kFrame);
  auto* push = copy.get<Addforce>();
  EXPECT_EQ(push->power, push->Defpower);
  // Without this the equality above would not show that the push is the gentler one.
  EXPECT_LT(push->Defpower, push->Maxpower);
}

}  // namespace
}  // namespace lk::test
