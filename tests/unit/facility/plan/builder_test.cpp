// The built facility: the objects the game's components look up are there, as often as the
// game needs them, with their tags, layers and places.
#include <gtest/gtest.h>

#include <map>

#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "facility/plan/FacilityBuilder.h"

namespace lk {
namespace {

// Builds the facility from the shipped assets and checks the resulting world against what is
// looked up in it by name or path. The constructor loads the plan, builds the world from it and
// tallies the objects by name. The tests reach that one instance through built(), so the plan and
// world are made once and shared. The tests only read them: a change made by one would show in
// those that run after it. A failed load is reported with its error text but does not stop the
// build, because a fatal gtest assertion cannot be used in a constructor.
struct Built {
  FacilityPlan plan;
  World world;
  std::map<std::string, int> names;  // every object, active or not
  Built() {
    std::string error;
    EXPECT_TRUE(loadFacilityPlan(facilityAssetDir(), plan, error)) << error;
    buildFacility(world, plan);
    for (const Object* o : world.objects()) ++names[o->name()];
  }
  // Uses find rather than operator[], so the lookup stays const and an absent name gives 0. That
  // lets the table below demand that something is not there at all.
  int count(const std::string& name) const {
    auto it = names.find(name);
    return it == names.end() ? 0 : it->second;
  }
};

// Built on the first call and kept until the program ends, so whichever test runs first pays for
// the load.
Built& built() {
  static Built b;
  return b;
}

TEST(FacilityBuilder, EveryNamedPlaceExistsAsOftenAsTheGameNeedsIt) {
  const Built& b = built();
  // exactly this many
  const std::pair<const char*, int> exact[] = {
      {"DoorParent", 16}, {"RedDoorParent", 1}, {"BlueDoorParent", 1}, {"SecurityDoorParent", 1},
      {"DoubleDoorParent", 3}, {"DoorParentDouble1", 3}, {"DoorParentDouble2", 3},
      {"MainDoor", 1}, {"HangLock", 1}, {"NoEscapeDoor", 1}, {"MetalDoor", 1}, {"WheelPlace", 1},
      {"PlacedHandle", 1}, {"KeypadDoor", 1}, {"Submit", 1}, {"Reset", 1},
      {"CodeInGame1", 1}, {"CodeInGame2", 1}, {"CodeInGame3", 1}, {"RemoteLock", 1},
      {"DeliverTrainButton", 1}, {"CTRL_CRT", 1}, {"Train", 1}, {"TrainDoors1", 1}, {"TrainDoors2", 1},
      {"InTrain", 1}, {"StationPos", 1}, {"ColliderTrain", 1}, {"PanelKeyPlace", 1},
      {"GarageDoor", 1}, {"HangLockGarage", 1}, {"GarageDoorHandle", 1}, {"Ambulance", 1},
      {"PlaceWheelTrigger", 1}, {"PlacedCarWheel", 1}, {"GasZoneEntrance", 1},
      {"PlaceValveTrigger", 1}, {"GasValveWheel", 1}, {"Gas1", 1}, {"Gas2", 1}, {"Gas3", 1},
      {"Gas4", 1}, {"Gas5", 1}, {"CosmicGunPlace", 1}, {"CosmicGunBreakButton", 1},
      {"SafedoorHolder", 1}, {"handler", 4}, {"CuttedWire", 1}, {"ElectricityBox", 1},
      {"BrokenLocker", 1}, {"MovingChair", 1}, {"Lever", 1}, {"SecretGate", 1},
      {"ChildRestricedArea", 1}, {"TeleportDest", 1}, {"TeleportDest2", 1}, {"TeleportDest3", 1},
      {"WarningTrig", 1}, {"Warning2Trig", 1}, {"FixGeneratorButton", 1}, {"EscapeTrigger", 1},
      {"MaxPos", 1}, {"RespawnPos", 1}, {"ItemLastSeen", 1},
      {"DropPoint", 0},  // the player carries it: drops are thrown the way the player looks
      {"FirstFloor", 1}, {"SecondFloor", 1}, {"ThirdFloor", 1},
      {"ElevatorButtonFirstFloor", 1}, {"ElevatorButtonSecondFloor", 1}, {"ElevatorButtonThirdFloor", 1},
      {"PlayerOriginalPos", 1}, {"PlayerUpdatePos", 1}, {"NosRagdoll", 1},
      {"DorvahDoorPos", 1}, {"DorvahTrainPos", 1}, {"GrandpaDoorPos", 1}, {"GrandpaTrainPos", 1},
      {"YsmeraMomDoorPos", 1}, {"YsmeraMomTrainPos", 1}, {"YsmeraDoorPos", 1}, {"YsmeraTrainPos", 1},
      {"DorvahTrapPos", 1}, {"Tagkey", 1},  // lying at its fixed place; Grandpa carries his own
  };
  for (const auto& [name, n] : exact) EXPECT_EQ(b.count(name), n) << name;
  // BTN_00 to BTN_09, one key per digit.
  for (int d = 0; d <= 9; ++d) EXPECT_EQ(b.count("BTN_0" + std::to_string(d)), 1) << d;
  // The tally includes inactive objects, so five is the right count although four of the five
  // presets are hidden.
  for (std::string_view item : {"ShotgunParent", "RemoteControl", "SecurityKey", "GasValve", "Redkey",
                                "PanelKey", "Bluekey", "Safekey", "Masterkey", "Handwheel", "Wirecutters",
                                "Crowbar", "AmbulanceKey", "AmbulanceWheel", "SryingeGun", "CosmicGun"})
    EXPECT_EQ(b.count(std::string(item)), 5) << item << " lies once in each preset";
  // at least this many
  const std::pair<const char*, int> atLeast[] = {
      {"LockerDoorOpen", 6}, {"LockerCamera", 6}, {"OutLockPos", 6}, {"BoxOpen", 3}, {"Plank", 3},
      {"CP", 2}, {"YsmeraRespawnTrigger", 3}, {"MotionSensor", 3}, {"Flush", 1}, {"CabinetDoor", 1},
      {"Ammo", 5}, {"Syringe", 4}, {"MetalSP", 3}, {"Lamp", 30}};
  // Lower bounds only: the plan may gain more of these without breaking the test.
  for (const auto& [name, n] : atLeast) EXPECT_GE(b.count(name), n) << name;
}

TEST(FacilityBuilder, DoorsAreNumberedForTheDayCycle) {
  World& w = built().world;
  int found = 0;
  // The numbers run across the three floors, so a path that finds nothing is skipped and the total
  // is checked at the end. It agrees with the name counts above: 16 plain, 1 red, 1 blue and 1
  // security door make 19, and 3 double doors make 22.
  for (int n = 1; n <= 22; ++n) {
    std::string holder = "Door" + std::to_string(n);
    for (int f = 1; f <= 3; ++f) {
      Object* door = w.findPath("Facility/Floor" + std::to_string(f) + "/Doors/" + holder);
      if (!door) continue;
      ++found;
      // Holders 1 to 19 carry a single door, 20 to 22 a double one with two leaves.
      const char* expect = n <= 19 ? nullptr : "DoubleDoorParent";
      if (expect) {
        Object* parent = door->child(expect);
        ASSERT_NE(parent, nullptr) << holder;
        EXPECT_NE(parent->child("DoorParentDouble1"), nullptr);
        EXPECT_NE(parent->child("DoorParentDouble2"), nullptr);
      } else {
        // Must stop the test on failure, since child(0) is read next and an empty holder has none.
        ASSERT_EQ(door->transform().childCount(), 1) << holder;
        std::string name = door->transform().child(0)->object().name();
        EXPECT_TRUE(name == "DoorParent" || name == "RedDoorParent" || name == "BlueDoorParent" ||
                    name == "SecurityDoorParent")
            << holder << " holds " << name;
      }
    }
  }
  EXPECT_EQ(found, 22);
}

TEST(FacilityBuilder, ADeadLampsTubeDoesNotGlow) {
  int dead = 0, lit = 0;
  for (const Object* o : built().world.objects()) {
    // Lamps without both a light and a tube have nothing to compare and are left out.
    if (o->name() != "Lamp" || !o->child("Light") || !o->child("Tube")) continue;
    const auto* tube = o->child("Tube")->get<MeshRenderer>();
    ASSERT_NE(tube, nullptr) << o->path();
    const bool on = o->child("Light")->activeSelf();
    (on ? lit : dead) += 1;
    // Checked in both directions, so a lit and a dead lamp sharing one material would fail on one
    // of the two.
    EXPECT_EQ(tube->material()->isKeywordEnabled("_EMISSION"), on) << o->path();
  }
  // Without a dead lamp the loop would prove nothing about dark tubes; lit ones must also be the
  // majority.
  EXPECT_GT(dead, 0);
  EXPECT_GT(lit, dead);
}

TEST(FacilityBuilder, VolumesSitOnTheTriggerLayerAndSurfacesAreTaggedFloor) {
  Built& b = built();
  const int trig = Layers::index("trig");
  for (const char* name : {"CP", "WarningTrig", "Warning2Trig", "EscapeTrigger", "ChildRestricedArea",
                           "YsmeraRespawnTrigger", "FirstFloor", "SecondFloor", "ThirdFloor",
                           "GasZoneEntrance", "InTrain", "MotionSensor", "LiveWireTrigger"}) {
    // Counts matches so that a name missing from the world fails instead of passing unchecked.
    int seen = 0;
    for (const Object* o : b.world.objects())
      if (o->name() == name) {
        ++seen;
        EXPECT_EQ(o->layer(), trig) << name;
      }
    EXPECT_GT(seen, 0) << name;
  }
  int floors = 0;
  for (const Object* o : b.world.objects()) {
    if (o->name() == "Floor" || o->name() == "MetalSP") {
      ++floors;
      EXPECT_EQ(o->tag(), "floor") << o->path();
    }
    // nothing that is aimed at lies on the trigger layer
    if (o->tag() == "Interactable") {
      EXPECT_NE(o->layer(), trig) << o->path();
    }
  }
  EXPECT_GT(floors, 20);
}

TEST(FacilityBuilder, OnePresetIsShownAndEachHoldsTheSixteenItems) {
  Built& b = built();
  for (int k = 1; k <= 5; ++k) {
    Object* group = b.world.findPath("Facility/Preset" + std::to_string(k));
    ASSERT_NE(group, nullptr);
    // Only the first preset starts active. Presets 2 to 5 must still be found by path while
    // inactive.
    EXPECT_EQ(group->activeSelf(), k == 1);
    EXPECT_EQ(group->transform().childCount(), 16) << "Preset" << k;
  }
  EXPECT_FALSE(b.world.findPath("Facility/ExtremeLocks")->activeSelf());
  EXPECT_FALSE(b.world.findPath("Facility/RovedorLocks")->activeSelf());
  EXPECT_TRUE(b.world.findPath("Facility/PlankGroup1")->activeSelf());
  for (int g = 1; g <= 5; ++g)
    EXPECT_GE(b.world.findPath("Facility/AllAmmos/AmmoGroup" + std::to_string(g))->transform().childCount(), 1);
  for (int g = 1; g <= 4; ++g)
    EXPECT_GE(b.world.findPath("Facility/Syringes/SyringesGroup" + std::to_string(g))->transform().childCount(), 1);
}

TEST(FacilityBuilder, ObjectsStandWhereThePlacementsPutThem) {
  Built& b = built();
  for (const char* id : {"MainDoor", "RemoteLock", "FixGeneratorButton", "CosmicGunPlace", "FirstFloor",
                         "ThirdFloor", "GarageLock"}) {
    // The plan is searched by id but the world by the placement's name, as the two can differ.
    const Placement* p = b.plan.find(id);
    ASSERT_NE(p, nullptr) << id;
    Object* o = b.world.findPath(p->name);
    ASSERT_NE(o, nullptr) << id;
    Vec3 want = b.plan.worldPosition(*p), got = o->transform().position();
    EXPECT_LT(glm::length(want - got), 1e-4f) << id;
    float yaw = glm::radians(p->yawDegrees);
    // Yaw 0 faces +Z and yaw 90 faces +X: sin 90 = 1 and cos 90 = 0 give (1, 0, 0). Comparing
    // directions rather than angles makes 0 and 360 degrees equal.
    EXPECT_LT(glm::length(o->transform().forward() - Vec3(std::sin(yaw), 0.f, std::cos(yaw))), 1e-4f) << id;
  }
  // Floors stand 5 m apart: the third floor's cabin trigger is 10 m above the first's.
  EXPECT_NEAR(b.world.findPath("ThirdFloor")->transform().position().y -
                  b.world.findPath("FirstFloor")->transform().position().y,
              10.f, 1e-4f);
  // the control room's door waits for the remote before it takes clicks
  int untagged = 0;
  for (const Object* o : b.world.objects())
    if (o->name() == "DoorParent" && o->tag() == "Untagged") ++untagged;
  // One of the 16 objects named DoorParent; coloured and security doors have other names and are
  // not counted.
  EXPECT_EQ(untagged, 1);
}

}  // namespace
}  // namespace lk
