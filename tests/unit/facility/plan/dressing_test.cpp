// The rooms' furniture: it keeps out of the way of everything the game places, of doors and
// of the ways out of lockers and the cabin; it is the same in every run; the player bumps into
// it and the enemies' navmesh goes round it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Physics.h"
#include "facility/plan/FacilityBuilder.h"
#include "facility/plan/FacilityDressing.h"
#include "tests/unit/facility/facility_fixtures.h"

namespace lk {
namespace {

struct Rect {
  float x0, z0, x1, z1;
};

Rect cellRect(const FacilityPlan& plan, int c, int r) {
  const float s = plan.cellSize;
  return {static_cast<float>(c) * s, static_cast<float>(r) * s, static_cast<float>(c + 1) * s,
          static_cast<float>(r + 1) * s};
}

// Overlap with some area: boxes may touch a cell's edge, not reach into it.
bool overlaps(const FurnitureBox& b, const Rect& r) {
  const float e = 1e-3f;
  return b.min.x < r.x1 - e && b.max.x > r.x0 + e && b.min.z < r.z1 - e && b.max.z > r.z0 + e;
}

float distanceAcross(const FurnitureBox& b, const Vec3& p) {
  float dx = std::max({b.min.x - p.x, 0.f, p.x - b.max.x});
  float dz = std::max({b.min.z - p.z, 0.f, p.z - b.max.z});
  return std::sqrt(dx * dx + dz * dz);
}

std::string where(const FurniturePiece& p) {
  return p.kind + " in " + p.room + " (floor " + std::to_string(p.cell.floor) + ", " + std::to_string(p.cell.col) +
         "," + std::to_string(p.cell.row) + ")";
}

const std::vector<FurniturePiece>& dressing() {
  static const std::vector<FurniturePiece> pieces = planDressing(shippedFacility());
  return pieces;
}

TEST(FacilityDressing, NoFurnitureStandsInADoorwayNearAPlacementOrInFrontOfADoorLockerOrTheCabin) {
  const FacilityPlan& plan = shippedFacility();
  ASSERT_FALSE(dressing().empty());
  for (const FurniturePiece& piece : dressing()) {
    const FloorPlan& fp = plan.floor(piece.cell.floor);
    std::vector<Rect> keepClear;
    for (int r = 0; r < fp.height; ++r)
      for (int c = 0; c < fp.width; ++c) {
        const Cell& cell = fp.at(c, r);
        bool opening = cell.kind == CellKind::Door || cell.kind == CellKind::Exit;
        if (opening) keepClear.push_back(cellRect(plan, c, r));
        if (!opening && !cell.locker && cell.kind != CellKind::Cabin) continue;
        const int dc[4] = {1, -1, 0, 0}, dr[4] = {0, 0, 1, -1};
        for (int i = 0; i < 4; ++i)
          if (fp.walkable(c + dc[i], r + dr[i])) keepClear.push_back(cellRect(plan, c + dc[i], r + dr[i]));
      }
    const Rect own = cellRect(plan, piece.cell.col, piece.cell.row);
    std::vector<FurnitureBox> boxes = piece.parts;
    boxes.insert(boxes.end(), piece.solids.begin(), piece.solids.end());
    for (const FurnitureBox& b : boxes) {
      // within its own cell, so the cells around it stay as free as the plan says
      EXPECT_TRUE(b.min.x >= own.x0 - 1e-3f && b.max.x <= own.x1 + 1e-3f && b.min.z >= own.z0 - 1e-3f &&
                  b.max.z <= own.z1 + 1e-3f)
          << where(piece) << " reaches out of its cell";
      for (const Rect& r : keepClear)
        EXPECT_FALSE(overlaps(b, r)) << where(piece) << " is in a doorway or the way out of a door, locker or cabin";
      // a whole cell between furniture and anything the game places, found, aims at or walks to
      for (const Placement& p : plan.placements) {
        if (p.cell.floor != piece.cell.floor) continue;
        EXPECT_GE(distanceAcross(b, plan.worldPosition(p)), plan.cellSize - 1e-3f)
            << where(piece) << " crowds " << p.name << " (line " << p.line << ")";
      }
    }
  }
}

TEST(FacilityDressing, FurnitureStandsAgainstARoomsWallAwayFromCorridorsAndThePlatformEdge) {
  const FacilityPlan& plan = shippedFacility();
  for (const FurniturePiece& piece : dressing()) {
    const FloorPlan& fp = plan.floor(piece.cell.floor);
    // the origin is on the wall face; a step behind it is wall
    const Quat q = glm::angleAxis(glm::radians(piece.yawDegrees), kUp);
    CellPos behind = plan.cellAt(piece.origin - q * Vec3(0.f, 0.f, 0.5f));
    EXPECT_EQ(fp.at(behind.col, behind.row).kind, CellKind::Wall) << where(piece);
    const Room* room = fp.roomAt(piece.cell.col, piece.cell.row);
    ASSERT_NE(room, nullptr) << where(piece);
    EXPECT_EQ(room->name.find("Corridor"), std::string::npos) << where(piece);
    for (int r = piece.cell.row - 2; r <= piece.cell.row + 2; ++r)
      for (int c = piece.cell.col - 2; c <= piece.cell.col + 2; ++c)
        EXPECT_NE(fp.at(c, r).kind == CellKind::Track && fp.inside(c, r), true) << where(piece) << " is by the track";
  }
}

// The cells reachable on foot from (c, r), not walking through `blocked` ones.
std::set<std::pair<int, int>> reachable(const FloorPlan& fp, std::pair<int, int> from,
                                        const std::set<std::pair<int, int>>& blocked) {
  std::set<std::pair<int, int>> seen{from};
  std::vector<std::pair<int, int>> stack{from};
  while (!stack.empty()) {
    auto [c, r] = stack.back();
    stack.pop_back();
    for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      std::pair<int, int> n{c + dc, r + dr};
      if (!fp.walkable(n.first, n.second) || blocked.count(n) || !seen.insert(n).second) continue;
      stack.push_back(n);
    }
  }
  return seen;
}

// Every cell one could walk to from the floor's first door still can be, furniture aside.
void expectNothingCutOff(const FacilityPlan& plan, const std::vector<FurniturePiece>& pieces) {
  for (int f = 1; f <= FacilityPlan::kFloors; ++f) {
    const FloorPlan& fp = plan.floor(f);
    std::set<std::pair<int, int>> furnished;
    for (const FurniturePiece& p : pieces)
      if (p.cell.floor == f) furnished.insert({p.cell.col, p.cell.row});
    if (furnished.empty()) continue;
    std::pair<int, int> door{-1, -1};
    for (int r = 0; r < fp.height && door.first < 0; ++r)
      for (int c = 0; c < fp.width && door.first < 0; ++c)
        if (fp.at(c, r).kind == CellKind::Door) door = {c, r};
    auto before = reachable(fp, door, {});
    auto after = reachable(fp, door, furnished);
    for (const auto& cell : before) {
      if (furnished.count(cell)) continue;
      EXPECT_TRUE(after.count(cell)) << "floor " << f << " cell " << cell.first << "," << cell.second
                                     << " is cut off by furniture";
    }
  }
}

TEST(FacilityDressing, EveryCellOnFootStaysReachableWithTheFurnitureIn) {
  expectNothingCutOff(shippedFacility(), dressing());
  // A room two cells wide, where a piece on each side would close it.
  FacilityPlan narrow;
  std::string error;
  ASSERT_TRUE(parseFloorPlan("floor 1\ncell 2\nroom Dormitory 1,1 2,16\nplan\n"
                             "00|#D##\n01|#..#\n02|#..#\n03|#..#\n04|#..#\n05|#..#\n06|#..#\n07|#..#\n"
                             "08|#..#\n09|#..#\n10|#..#\n11|#..#\n12|#..#\n13|#..#\n14|#..#\n15|#..#\n"
                             "16|#..#\n17|##D#\n",
                             "narrow.txt", narrow.floors[0], error))
      << error;
  auto pieces = planDressing(narrow);
  EXPECT_GE(pieces.size(), 3u);
  expectNothingCutOff(narrow, pieces);
}

TEST(FacilityDressing, TheRoomsThatSayWhatTheyAreAreFurnished) {
  const std::pair<const char*, const char*> rooms[] = {
      {"Clinic", "Bed"},         {"OfficeB", "Desk"},   {"Canteen", "Table"},    {"Dormitory", "Bunk"},
      {"Station", "Bench"},      {"Garage", "Workbench"}, {"Workshop", "Workbench"}, {"Nursery", "Crib"},
      {"ControlRoom", "Console"}, {"LabA", "LabCounter"}, {"Surgery", "Bed"},    {"Security", "MonitorDesk"},
  };
  for (const auto& [room, kind] : rooms) {
    bool found = std::any_of(dressing().begin(), dressing().end(),
                             [&](const FurniturePiece& p) { return p.room == room && p.kind == kind; });
    EXPECT_TRUE(found) << room << " has no " << kind;
  }
}

// The furniture of a built world, as text: names, places and collider boxes.
std::string builtFurniture(std::uint64_t seed) {
  World world;
  world.random().seed(seed);
  buildFacility(world, shippedFacility(), FacilityBuildOptions{.colliders = true, .visuals = false, .navMesh = false});
  std::string out;
  for (const Object* o : world.objects()) {
    if (o->path().find("/Furniture/") == std::string::npos) continue;
    const Vec3 p = o->transform().position();
    out += o->path() + " " + std::to_string(p.x) + "," + std::to_string(p.z);
    for (const BoxCollider* c : o->getAll<BoxCollider>())
      out += " [" + std::to_string(c->size.x) + "," + std::to_string(c->size.y) + "," + std::to_string(c->size.z) + "]";
    out += "\n";
  }
  return out;
}

TEST(FacilityDressing, FurnitureIsTheSameInEveryRunWhateverTheSeed) {
  const std::string first = builtFurniture(1);
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, builtFurniture(987654321));
}

TEST(FacilityDressing, ThePlayerBumpsIntoFurnitureAndTheNavmeshGoesRoundIt) {
  const FacilityPlan& plan = shippedFacility();
  World world;
  buildFacility(world, plan, FacilityBuildOptions{.colliders = true, .visuals = false, .navMesh = true});
  auto& physics = world.service<PhysicsWorld>();
  physics.syncAll();
  auto& nav = world.service<NavMesh>();
  ASSERT_TRUE(nav.built());
  for (const FurniturePiece& piece : dressing()) {
    const FurnitureBox& solid = piece.solids.front();
    const Vec3 middle(solid.center().x, plan.levelOf(piece.cell.floor), solid.center().z);
    // a ray from the room towards the wall, at half its height, stops at it
    const Vec3 front = glm::angleAxis(glm::radians(piece.yawDegrees), kUp) * Vec3(0.f, 0.f, 1.f);
    const Vec3 eye = middle + front * 1.5f + Vec3(0.f, solid.size().y * 0.5f, 0.f);
    auto hit = physics.raycast(eye, -front, 3.f, kAllLayers, false);
    ASSERT_TRUE(hit) << where(piece);
    EXPECT_EQ(hit->object->name(), piece.kind) << where(piece) << ": the ray stops at " << hit->object->path();
    // nobody walks through the middle of it
    auto onMesh = nav.samplePosition(middle, 0.05f);
    EXPECT_FALSE(onMesh && std::abs(onMesh->y - middle.y) < 0.2f) << where(piece) << " stands on walkable floor";
  }
}

}  // namespace
}  // namespace lk
