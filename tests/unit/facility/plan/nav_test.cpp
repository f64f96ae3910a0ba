// The facility's navmesh: enemies stand on it and walk their rounds on it, each floor's
// cabin is on the same mesh as that floor's enemies, and every item of every preset lies on
// the floor it is placed on.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "facility/plan/FacilityBuilder.h"

namespace lk {
namespace {

struct NavFixture {
  FacilityPlan plan;
  FacilityLayout layout;
  World world;
  NavMesh* nav = nullptr;
  NavFixture() {
    std::string error;
    EXPECT_TRUE(loadFacilityPlan(facilityAssetDir(), plan, error)) << error;
    layout = buildLayout(plan);
    buildFacility(world, plan, FacilityBuildOptions{.colliders = false, .visuals = false, .navMesh = true});
    nav = &world.service<NavMesh>();
  }
  // The mesh under a point placed on floor f: within 0.6 m across and near the floor's level.
  std::optional<Vec3> onFloor(const Vec3& p, int f) {
    Vec3 ground(p.x, plan.levelOf(f), p.z);
    auto hit = nav->samplePosition(ground, 0.6f);
    if (!hit || std::abs(hit->y - plan.levelOf(f)) > 0.5f) return std::nullopt;
    return hit;
  }
};

NavFixture& fixture() {
  static NavFixture f;
  return f;
}

struct Hunter {
  const char* group;
  int floor;
};
const Hunter kHunters[] = {{"DorvahPoints", 1}, {"NosPoints", 1}, {"YsmeraMomPoints", 2},
                           {"GrandpaPoints", 3}, {"ChildPoints", 2}, {"YsmeraPoints", 0}};

TEST(FacilityNav, TheMeshIsBuiltOverAllThreeFloors) {
  NavFixture& fx = fixture();
  ASSERT_TRUE(fx.nav->built());
  for (int f = 1; f <= 3; ++f) EXPECT_TRUE(fx.onFloor(fx.layout.cabinCenters[static_cast<std::size_t>(f - 1)], f)) << f;
  // the floors are apart: no path leads from one floor's cabin to another's
  NavPath path;
  fx.nav->calculatePath(*fx.onFloor(fx.layout.cabinCenters[0], 1), *fx.onFloor(fx.layout.cabinCenters[1], 2), path);
  EXPECT_NE(path.status, NavPath::Complete);
}

TEST(FacilityNav, NobodyPathsIntoTheMainExit) {
  NavFixture& fx = fixture();
  int exits = 0;
  for (const LayoutBox& b : fx.layout.boxes) {
    if (b.name != "ExitFloor") continue;
    ++exits;
    EXPECT_FALSE(fx.onFloor(b.center(), b.floor)) << "the navmesh reaches the exit at " << b.center().x << ","
                                                  << b.center().z;
  }
  EXPECT_GT(exits, 0) << "the main exit has a floor";
}

TEST(FacilityNav, EveryEnemyPointLiesOnTheMeshAndPatrolsAreWalkableFromSpawnsAndToTheCabin) {
  NavFixture& fx = fixture();
  for (const Hunter& h : kHunters) {
    auto points = fx.plan.inGroup(h.group);
    ASSERT_FALSE(points.empty()) << h.group;
    std::vector<std::pair<const Placement*, Vec3>> spawns, rounds;
    for (const Placement* p : points) {
      if (p->size != Vec3(0.f)) continue;  // the ghost's trigger volumes
      auto at = fx.onFloor(fx.plan.worldPosition(*p), p->cell.floor);
      ASSERT_TRUE(at) << h.group << "/" << p->name << " is off the navmesh";
      bool spawn = p->name.rfind("Spawn", 0) == 0;
      (spawn ? spawns : rounds).emplace_back(p, *at);
    }
    if (h.floor == 0) continue;  // the ghost vanishes between floors; her places need only be on the mesh
    ASSERT_FALSE(spawns.empty()) << h.group;
    Vec3 cabin = *fx.onFloor(fx.layout.cabinCenters[static_cast<std::size_t>(h.floor - 1)], h.floor);
    for (const auto& [s, from] : spawns) {
      for (const auto& [p, to] : rounds) {
        NavPath path;
        fx.nav->calculatePath(from, to, path);
        EXPECT_EQ(path.status, NavPath::Complete) << h.group << ": " << p->name << " from " << s->name;
      }
      NavPath path;
      fx.nav->calculatePath(from, cabin, path);
      EXPECT_EQ(path.status, NavPath::Complete) << h.group << ": the cabin from " << s->name;
    }
  }
}

TEST(FacilityNav, EveryItemOfEveryPresetLiesOnItsFloorsMesh) {
  NavFixture& fx = fixture();
  int items = 0;
  for (const Placement& p : fx.plan.placements) {
    if (p.preset == 0 && p.group != "/PadlockKeyPractice") continue;
    ++items;
    EXPECT_TRUE(fx.onFloor(fx.plan.worldPosition(p), p.cell.floor))
        << p.name << " of preset " << p.preset << " (floor " << p.cell.floor << ", " << p.cell.col << ","
        << p.cell.row << ") is off the navmesh";
  }
  EXPECT_EQ(items, 16 * 5 + 1);
}

}  // namespace
}  // namespace lk
