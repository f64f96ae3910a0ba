// The puzzle props of the shipped facility, as the puzzle kit fits them: a puzzle step moves the
// part a player watches, the safe's door swings out of the way of what lies behind it, and the
// hazards' effects come and go with the hazards.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "facility/interaction/Inventory.h"
#include "facility/puzzles/PuzzlesKit.h"
#include "facility/puzzles/PuzzlesManager.h"
#include "facility/puzzles/Switch.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Light.h"
#include "facility/plan/FacilityBuilder.h"
#include "setup/StoredKeys.h"
#include "tests/unit/facility/facility_fixtures.h"
#include "tests/unit/test_prefs.h"

namespace lk {
namespace {

constexpr float kFrame = 1.f / 60.f;

struct PuzzleLooks : ::testing::Test {
  PuzzleLooks() {
    Log::setEcho(false);
    FacilityBuildOptions options;
    options.navMesh = false;
    buildFacility(world, shippedFacility(), options);
    {
      World::BuildScope scope(world);
      inventory = &world.create("GameController").add<Inventory>();
    }
    pm = &buildPuzzles(world);
    run(0.1f);
  }
  ~PuzzleLooks() override {
    Log::setEcho(true);
  }

  void run(float seconds) {
    for (float t = 0.f; t < seconds; t += kFrame) world.step(kFrame);
  }
  // The first object of that name under the facility, active or not.
  Object& find(const std::string& name) {
    Object* found = nullptr;
    std::function<void(Object&)> walk = [&](Object& o) {
      if (!found && o.name() == name) found = &o;
      for (Transform* c : o.transform().children()) walk(c->object());
    };
    walk(*world.findPath("Facility"));
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  Object& part(const std::string& object, const std::string& path) {
    Object& o = find(object);
    Object* p = path.empty() ? &o : o.child(path);
    EXPECT_NE(p, nullptr) << object << "/" << path;
    return p ? *p : o;
  }
  static float degreesBetween(const Quat& a, const Quat& b) {
    return glm::degrees(2.f * std::acos(std::min(1.f, std::abs(glm::dot(a, b)))));
  }

  TestPrefs prefs;
  World world;
  Inventory* inventory = nullptr;
  PuzzlesManager* pm = nullptr;
};

struct Step {
  const char* what;
  const char* object;
  const char* part;  // "" is the object itself
  std::function<void(PuzzleLooks&)> act;
};

TEST_F(PuzzleLooks, EachPuzzleStepTurnsThePartAPlayerWatches) {
  const Step steps[] = {
      {"a switch turned off", "handler", "Handle", [](PuzzleLooks& t) { t.pm->Switch1->TurnedOff = true; }},
      {"the lever pulled", "Lever", "Arm", [](PuzzleLooks& t) { t.pm->SecretGate(); }},
      {"the safe unlocked", "SafedoorHolder", "",
       [](PuzzleLooks& t) {
         t.inventory->HasSafeKey = true;
         t.pm->CheckSafe();
       }},
      {"the gas shut off", "GasValveWheel", "Wheel",
       [](PuzzleLooks& t) {
         t.inventory->HasValve = true;
         t.pm->PlaceValve();
         t.pm->ShutDownGas();
       }},
      {"the handwheel put on", "PlacedHandle", "Wheel",
       [](PuzzleLooks& t) {
         t.inventory->HasHandwheel = true;
         t.pm->CheckHandle();
       }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const Quat before = part(s.object, s.part).transform().rotation();
    s.act(*this);
    run(1.f);  // part way: a full turn of a wheel would look like no turn at all
    EXPECT_GT(degreesBetween(before, part(s.object, s.part).transform().rotation()), 30.f);
  }
}

TEST_F(PuzzleLooks, TheOpenSafeDoorNoLongerStandsBetweenTheRayAndTheSafe) {
  Object& door = find("SafedoorHolder");
  const Vec3 centre = door.get<Collider>()->bounds().center();  // the shut door's middle, not its hinge
  const Vec3 out = door.transform().forward();
  auto aimed = [&]() -> Object* {
    auto hit = world.service<PhysicsWorld>().raycast(centre + out * 1.2f, -out, 1.5f, ~Layers::mask({"trig"}));
    return hit ? hit->object : nullptr;
  };
  ASSERT_EQ(aimed(), &door);
  inventory->HasSafeKey = true;
  pm->CheckSafe();
  run(2.f);
  EXPECT_NE(aimed(), &door);
  // The key turned in its lock shows on the door, full size.
  EXPECT_GT(door.child("Look")->transform().localScale().x, 1.f);
}

TEST_F(PuzzleLooks, TheHazardsShowWhileLiveAndTheCutWireLeavesItsEnds) {
  auto lit = [&](const char* name) {
    Object& o = find(name);
    Light* l = o.getInChildren<Light>(true);
    return l && l->object().activeInHierarchy();
  };
  EXPECT_TRUE(lit("DoorSparks"));
  EXPECT_TRUE(lit("PanelSparks"));
  EXPECT_TRUE(lit("LiveWireTrigger"));
  EXPECT_FALSE(lit("Sparks"));

  for (Ref<Switch>* s : {&pm->Switch1, &pm->Switch2, &pm->Switch3, &pm->Switch4}) (*s)->TurnedOff = true;
  inventory->HasWirecutter = true;
  pm->CheckElectricity();
  run(0.2f);
  ASSERT_TRUE(pm->DoorElectricityIsOff);
  EXPECT_FALSE(lit("DoorSparks"));
  EXPECT_FALSE(lit("PanelSparks"));
  EXPECT_FALSE(lit("LiveWireTrigger"));
  EXPECT_TRUE(lit("Sparks"));  // at the cut
  EXPECT_FALSE(find("CuttedWire").activeInHierarchy());
  for (const char* end : {"UpperEnd", "LowerEnd"}) EXPECT_TRUE(part("WireEnds", end).activeInHierarchy()) << end;
  EXPECT_TRUE(find("LiveWire").activeInHierarchy());  // the dead wire still hangs there
}

}  // namespace
}  // namespace lk
