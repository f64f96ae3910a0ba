// Reading the facility's plans: the shipped files hold together, bad input is reported by
// file and line, and the geometry covers every cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>

#include "facility/plan/FacilityPlan.h"
#include "tests/unit/facility/facility_fixtures.h"

namespace lk {
namespace {

// These tests draw on two sources: the shared plan behind shippedFacility(), which is read through
// a const reference, and small plans written here as strings or files. Tests that look at doors,
// boxes, lockers or lamps first turn the plan into a FacilityLayout with buildLayout() and then
// hold the two against each other. The parsing tests fill a fresh FacilityPlan floor by floor
// before they read placements, because a placement may name a marker drawn on a floor. A failed
// read returns false and leaves its reason in the error string, which the tests compare with the
// expected text.
const FacilityPlan& shipped() { return shippedFacility(); }

// A doorway: a floor cell in a wall line (walls on two opposite sides).
bool inWallLine(const FloorPlan& fp, int c, int r) {
  // Both walls must be on the same axis: walls to the left and above, as in a corner, do not
  // count. In an opening two cells wide each cell has its other half on one side, so this returns
  // false for it unless walls lie across the other axis.
  auto wall = [&](int x, int y) { return fp.at(x, y).kind == CellKind::Wall; };
  return (wall(c - 1, r) && wall(c + 1, r)) || (wall(c, r - 1) && wall(c, r + 1));
}

TEST(FacilityPlan, EveryFloorCellBelongsToARoomOrIsADoorway) {
  const FacilityPlan& plan = shipped();
  for (int f = 1; f <= 3; ++f) {
    const FloorPlan& fp = plan.floor(f);
    for (int r = 0; r < fp.height; ++r)
      for (int c = 0; c < fp.width; ++c) {
        CellKind k = fp.at(c, r).kind;
        // Wall cells and other kinds need no room, so they are passed over; track cells are held
        // to the same rule as floor.
        if (k != CellKind::Floor && k != CellKind::Track) continue;
        EXPECT_TRUE(fp.roomAt(c, r) || inWallLine(fp, c, r))
            << "floor " << f << " cell " << c << "," << r << " is in no room";
      }
  }
}

TEST(FacilityPlan, TheFacilityHasNineteenSingleAndThreeDoubleDoorsNumberedForTheDayCycle) {
  const FacilityPlan& plan = shipped();
  FacilityLayout layout = buildLayout(plan);
  int singles = 0, doubles = 0, red = 0, blue = 0, security = 0, control = 0;
  std::vector<int> numbers;
  for (const DoorSlot& d : layout.doors) {
    // Slots numbered 0 stay out of the numbering and out of the checks in this loop. The second
    // loop below has no such filter, so its four kinds are counted whatever their number.
    if (d.number == 0) continue;
    numbers.push_back(d.number);
    if (d.kind == DoorKind::Double) {
      ++doubles;
      // Together with the check that the sorted numbers run from 1 without gaps, this fixes the
      // ranges: 19 singles and 3 doubles make 22 numbers, the doubles can take just 20 to 22, and
      // 1 to 19 are left for the singles.
      EXPECT_GT(d.number, 19) << "double doors come after the single ones";
      EXPECT_EQ(d.cells.size(), 2u);
    } else {
      ++singles;
      EXPECT_EQ(d.cells.size(), 1u) << "door " << d.number;
    }
    // Each comparison adds 0 or 1. These four kinds are not Double, so they are already among the
    // singles: one of each leaves 15 of the 19 for other kinds.
    red += d.kind == DoorKind::Red;
    blue += d.kind == DoorKind::Blue;
    security += d.kind == DoorKind::Security;
    control += d.kind == DoorKind::ControlRoom;
    // A slot of two cells is let through, since inWallLine() wants a wall on both sides of a cell
    // and each half of a double door has the other half on one of them.
    for (const CellPos& c : d.cells)
      EXPECT_TRUE(inWallLine(plan.floor(d.floor), c.col, c.row) || d.cells.size() == 2)
          << "door " << d.number << " stands in no wall";
  }
  EXPECT_EQ(singles, 19);
  EXPECT_EQ(doubles, 3);
  EXPECT_EQ(red, 1);
  EXPECT_EQ(blue, 1);
  EXPECT_EQ(security, 1);
  EXPECT_EQ(control, 1);
  std::sort(numbers.begin(), numbers.end());
  // After sorting, place i must hold i + 1, which catches gaps and duplicates alike: 1, 2, 2 fails
  // at i = 2, where 3 is expected.
  for (int i = 0; i < static_cast<int>(numbers.size()); ++i) EXPECT_EQ(numbers[static_cast<std::size_t>(i)], i + 1);
  int keypad = 0, metal = 0, garage = 0, gate = 0;
  for (const DoorSlot& d : layout.doors) {
    keypad += d.kind == DoorKind::Keypad;
    metal += d.kind == DoorKind::Metal;
    garage += d.kind == DoorKind::Garage;
    gate += d.kind == DoorKind::SecretGate;
  }
  EXPECT_EQ(keypad, 1);
  EXPECT_EQ(metal, 1);
  EXPECT_EQ(garage, 1);
  EXPECT_EQ(gate, 1);
}

// Returns the first matching box in layout order, or null. The sides are compared strictly, so a
// point exactly on the edge between two boxes is in neither; callers ask at cell centres. The
// height is inclusive with a tolerance of 1e-4, so a point lying on a box's top or bottom face
// still finds it. The pointer goes into layout.boxes and is good for as long as that vector is
// left unchanged.
const LayoutBox* boxAt(const FacilityLayout& layout, BoxKind kind, int floor, const Vec3& p) {
  for (const LayoutBox& b : layout.boxes)
    if (b.kind == kind && b.floor == floor && p.x > b.min.x && p.x < b.max.x && p.z > b.min.z &&
        p.z < b.max.z && p.y >= b.min.y - 1e-4f && p.y <= b.max.y + 1e-4f)
      return &b;
  return nullptr;
}

TEST(FacilityPlan, TheGeometryCoversEveryCellWithItsFloorWallOrPit) {
  const FacilityPlan& plan = shipped();
  FacilityLayout layout = buildLayout(plan);
  for (int f = 1; f <= 3; ++f) {
    const FloorPlan& fp = plan.floor(f);
    for (int r = 0; r < fp.height; ++r)
      for (int c = 0; c < fp.width; ++c) {
        // The wall, ceiling and pit probes below are offsets from this one point, so a wrong level
        // from cellCenter() would show up in several of them.
        Vec3 centre = plan.cellCenter({f, c, r});
        const Cell& cell = fp.at(c, r);
        if (fp.walkable(c, r)) {
          // ASSERT rather than EXPECT, because the lines after it read through the pointer.
          const LayoutBox* b = boxAt(layout, BoxKind::Floor, f, centre);
          ASSERT_NE(b, nullptr) << "floor " << f << " cell " << c << "," << r << " has no floor";
          EXPECT_FLOAT_EQ(b->max.y, plan.levelOf(f));
          EXPECT_EQ(b->name, cell.surface == Surface::Metal ? "MetalSP" : "Floor");
          // The probe sits wallHeight above the floor, so a ceiling box that starts higher or ends
          // lower than that is not found.
          EXPECT_TRUE(boxAt(layout, BoxKind::Ceiling, f, centre + Vec3(0, plan.wallHeight, 0)))
              << "floor " << f << " cell " << c << "," << r << " has no ceiling";
        } else if (cell.kind == CellKind::Wall) {
          // One unit up is well clear of the floor, so the probe falls inside the body of the wall
          // and does not depend on the tolerance at its faces.
          EXPECT_TRUE(boxAt(layout, BoxKind::Wall, f, centre + Vec3(0, 1, 0)))
              << "floor " << f << " wall " << c << "," << r << " has no box";
        } else if (cell.kind == CellKind::Track) {
          // Track cells have their ground pitDepth below the floor's level, and it is looked up
          // under its own kind, Pit, so an ordinary floor box there would not satisfy the check.
          EXPECT_TRUE(boxAt(layout, BoxKind::Pit, f, centre - Vec3(0, plan.pitDepth, 0)))
              << "floor " << f << " track " << c << "," << r << " has no pit floor";
        }
      }
  }
  WalkGeometry g = walkGeometry(layout);
  // A box has 6 faces of 2 triangles with 3 corners each, which makes 36 indices. Boxes of every
  // kind are counted, so a kind that walkGeometry() left out would make the total fall short: 10
  // boxes must give 360.
  EXPECT_EQ(g.indices.size(), layout.boxes.size() * 36);
  // The cast also catches negative indices, which turn into huge unsigned values and fail the same
  // comparison.
  for (int i : g.indices) ASSERT_LT(static_cast<std::size_t>(i), g.vertices.size());
}

TEST(FacilityPlan, LockersStandAgainstAWallAndEveryRoomHasALamp) {
  const FacilityPlan& plan = shipped();
  FacilityLayout layout = buildLayout(plan);
  ASSERT_FALSE(layout.lockers.empty());
  for (const LockerSlot& l : layout.lockers) {
    // A locker's yaw points into the room, so subtracting its turned forward vector steps
    // backwards. The 0.6 has to carry the point past the edge of the locker's own cell, otherwise
    // cellAt() would return that cell and not the wall behind.
    Vec3 back = l.position - glm::angleAxis(glm::radians(l.yawDegrees), kUp) * kForward * 0.6f;
    CellPos behind = plan.cellAt(back);
    EXPECT_EQ(plan.floor(l.floor).at(behind.col, behind.row).kind, CellKind::Wall)
        << "locker at " << l.cell.col << "," << l.cell.row << " on floor " << l.floor << " faces its wall";
  }
  for (int f = 1; f <= 3; ++f)
    for (const Room& room : plan.floor(f).rooms) {
      bool lit = false;
      // Floor and room name must both match, so a lamp in a room of the same name on another floor
      // does not light this one.
      for (const LampSpot& lamp : layout.lamps) lit = lit || (lamp.floor == f && lamp.room == room.name);
      EXPECT_TRUE(lit) << room.name << " on floor " << f << " has no lamp";
    }
}

TEST(FacilityPlan, APlacementOnAMarkerTakesItsCellOffsetHeightAndFacing) {
  FacilityPlan plan;
  std::string error;
  // All three floors get the same drawing, as the placements below refer to floors 1 and 2.
  // Columns and rows count from 0, which puts q at column 2, row 1.
  for (int f = 1; f <= 3; ++f)
    ASSERT_TRUE(parseFloorPlan("floor " + std::to_string(f) + "\nplan\n0|####\n1|#.q#\n2|#E.#\n3|####\n",
                               "t", plan.floors[f - 1], error))
        << error;
  ASSERT_TRUE(parsePlacements("Thing 2:@q off=0.5,-0.5 h=1.2 face=E tag=Interactable layer=trig\n"
                              "\"Two Words\" 1:1,2 face=N group=/Top/Inner\n",
                              "t.txt", plan, error))
      << error;
  ASSERT_EQ(plan.placements.size(), 2u);
  const Placement& p = plan.placements[0];
  // The order is floor, column, row: floor 2 from the text before the colon, then the cell where q
  // is drawn.
  EXPECT_EQ(p.cell, (CellPos{2, 2, 1}));
  Vec3 w = plan.worldPosition(p);
  // The offset is added in world units to the cell's centre: x is 5 + 0.5 and z is 3 - 0.5. A
  // centre of (5, 3) for column 2, row 1 fits cells two units wide, since 2.5 * 2 = 5 and 1.5 * 2
  // = 3.
  EXPECT_FLOAT_EQ(w.x, 5.5f);
  // The height counts from the floor's own level, which is 5 for floor 2, and not from the world's
  // origin.
  EXPECT_FLOAT_EQ(w.y, 5.f + 1.2f);
  EXPECT_FLOAT_EQ(w.z, 2.5f);
  EXPECT_FLOAT_EQ(p.yawDegrees, 90.f);
  EXPECT_EQ(p.tag, "Interactable");
  EXPECT_EQ(p.layer, "trig");
  // Quotes let a name contain a space and are not kept as part of it.
  EXPECT_EQ(plan.placements[1].name, "Two Words");
  EXPECT_FLOAT_EQ(plan.placements[1].yawDegrees, 180.f);
  // The placement's group is /Top/Inner, so asking for /Top also returns what lies in groups
  // nested under it.
  EXPECT_EQ(plan.inGroup("/Top").size(), 1u);
}

// Bad input: the reader says which file and line, and why.
struct BadInput {
  // Names the case in the failure message, since the whole table runs inside one test.
  const char* what;
  const char* floorText;       // floor 1's plan (floors 2 and 3 are a copy)
  const char* placementsText;  // nullptr: only the floor is read
  const char* expect;          // the error contains this
};

// Five columns by four rows, with marker a at column 2, row 1 and the elevator cabin E at column
// 1, row 2. The placement cases share it so that the floors parse and the error has to come from
// the placements text.
const char* kGoodFloor = "floor 1\nplan\n0|#####\n1|#.a.#\n2|#E..#\n3|#####\n";

const BadInput kBadInputs[] = {
    {"an unknown cell", "floor 1\nplan\n0|###\n1|#Q#\n2|###\n", nullptr, "f.txt:4: unknown cell 'Q' in column 1"},
    {"a ragged row", "floor 1\nplan\n0|####\n1|#.#\n2|####\n", nullptr, "f.txt:4: row 1 has 3 cells, the first row has 4"},
    {"a marker drawn twice", "floor 1\nplan\n0|####\n1|#aa#\n2|####\n", nullptr, "f.txt:4: marker 'a' is drawn twice"},
    {"no floor line", "plan\n0|###\n", nullptr, "no \"floor N\" line"},
    {"a floor out of range", "floor 4\nplan\n0|###\n", nullptr, "f.txt:1: the floor must be 1, 2 or 3"},
    {"a backwards room", "floor 1\nroom Hall 3,3 1,1\nplan\n0|###\n", nullptr, "f.txt:2: a room is"},
    {"a row without a bar", "floor 1\nplan\n#####\n", nullptr, "f.txt:3: a plan row needs a label"},
    {"a stray header line", "floor 1\nwalls thick\nplan\n0|###\n", nullptr, "f.txt:2: unknown line"},
    {"an unknown key", kGoodFloor, "Box 1:1,1 colour=red\n", "p.txt:1: Box: unknown key \"colour\""},
    {"a bad facing", kGoodFloor, "\n\nBox 1:1,1 face=up\n", "p.txt:3: Box: bad value for face"},
    {"a marker that is not drawn", kGoodFloor, "Box 1:@z\n", "p.txt:1: Box: marker @z is not drawn on floor 1"},
    {"a cell outside the plan", kGoodFloor, "Box 2:9,9\n", "p.txt:1: Box: cell 9,9 is outside floor 2"},
    {"a bad floor", kGoodFloor, "Box 7:1,1\n", "p.txt:1: Box: a place is F:c,r"},
    {"a short item row", kGoodFloor, "items Crowbar 1:1,1 1:1,1\n", "p.txt:1: an item row is"},
    {"a broken container", kGoodFloor, "items Crowbar 1:1,1[Box 1:1,1 1:1,1 1:1,1 1:1,1\n", "p.txt:1: a container is written"},
    {"an id used twice", kGoodFloor, "A 1:1,1 id=X\nB 1:2,1 id=X\n", "p.txt:2: id X is already used on line 1"},
    {"an open quote", kGoodFloor, "\"Box 1:1,1\n", "p.txt:1: a quote is not closed"},
    {"no place", kGoodFloor, "Box\n", "p.txt:1: \"Box\" has no place"},
    {"a bad blocked cell", kGoodFloor, "Box 1:1,1 blocks=1;2\n", "p.txt:1: Box: bad value for blocks"},
    // Numbers far outside the plan: each once hung the loader or overflowed a cell index.
    {"a room corner far outside", "floor 1\nroom Electricity -2000000000,1 34,5\nplan\n0|###\n", nullptr,
     "f.txt:2: room Electricity reaches outside the plan"},
    {"the lowest whole number as a corner", "floor 1\nroom Hall -2147483648,0 1,1\nplan\n0|###\n1|#.#\n", nullptr,
     "f.txt:2: room Hall reaches outside the plan"},
    {"a room past the far edge", "floor 1\n\nroom Hall 1,1 9,1\nplan\n0|###\n1|#.#\n", nullptr,
     "f.txt:3: room Hall reaches outside the plan"},
    {"a cell at the lowest whole number", kGoodFloor, "Box 1:-2147483648,0\n", "p.txt:1: Box: cell -2147483648,0 is outside"},
    {"a huge offset", kGoodFloor, "Box 1:1,1 off=1e30,0\n", "p.txt:1: Box: off="},
    {"an offset off the plan", kGoodFloor, "Box 1:1,1 off=0,-4\n", "p.txt:1: Box: off="},
    {"a huge height", kGoodFloor, "Box 1:1,1 h=-3e38\n", "p.txt:1: Box: h="},
    {"a huge volume", kGoodFloor, "Box 1:1,1 size=1e9,1,1 layer=trig\n", "p.txt:1: Box: size="},
    {"an inner spot off the plan", kGoodFloor, "Box 1:1,1 hold=0,0,1e20\n", "p.txt:1: Box: hold="},
    {"a facing past a turn", kGoodFloor, "Box 1:1,1 face=1e30\n", "p.txt:1: Box: bad value for face"},
    {"an infinite height", kGoodFloor, "Box 1:1,1 h=inf\n", "p.txt:1: Box: bad value for h"},
};

TEST(FacilityPlan, BadInputIsReportedByFileAndLine) {
  for (const BadInput& bad : kBadInputs) {
    FacilityPlan plan;
    std::string error;
    bool ok = true;
    // The loop ends at the first failure, so the error that is compared is the one from that read
    // and no later parse can overwrite it.
    for (int f = 1; f <= 3 && ok; ++f) {
      std::string text = bad.floorText;
      // The text to replace, "floor 1", is 7 characters long. It has to be present, because
      // replace() throws when given the position find() returns for no match; the cases with
      // placements all use kGoodFloor, which contains it.
      if (f > 1 && bad.placementsText) text.replace(text.find("floor 1"), 7, "floor " + std::to_string(f));
      ok = parseFloorPlan(text, "f.txt", plan.floors[f - 1], error);
      // A case without placements is about floor 1 alone, so floors 2 and 3 are never read for it.
      if (!bad.placementsText) break;
    }
    // Placements are read after all three floors, as their cells and markers are checked against
    // them. Should a floor fail unexpectedly, this is skipped and the f.txt error does not match
    // the expected p.txt text.
    if (ok && bad.placementsText) ok = parsePlacements(bad.placementsText, "p.txt", plan, error);
    EXPECT_FALSE(ok) << bad.what;
    EXPECT_NE(error.find(bad.expect), std::string::npos) << bad.what << ": got \"" << error << "\"";
  }
}

// Cross-file checks happen when a whole folder is loaded.
TEST(FacilityPlan, LoadingAFolderFindsPlacementsInWallsAndMissingContainers) {
  namespace fs = std::filesystem;
  // The clock's tick count keeps the name apart from folders that earlier runs may have left
  // behind.
  fs::path dir = fs::temp_directory_path() / ("facility_plan_test_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::create_directories(dir);
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the next load. Writing a name again replaces the earlier contents, which is how each
  // step below changes one file.
  auto write = [&](const char* name, const std::string& text) { std::ofstream(dir / name) << text; };
  for (int f = 1; f <= 3; ++f)
    write(("floor" + std::to_string(f) + ".txt").c_str(),
          "floor " + std::to_string(f) + "\nplan\n0|#####\n1|#.L.#\n2|#E..#\n3|#####\n");
  // The same plan and error serve every load below, so the exact comparisons also need each failed
  // load to replace the old message and not add to it.
  FacilityPlan plan;
  std::string error;
  EXPECT_FALSE(loadFacilityPlan(dir, plan, error));
  EXPECT_NE(error.find("placements.txt: cannot be read"), std::string::npos) << error;

  write("placements.txt", "# a comment\nPlayerOriginalPos 1:1,1\nLamp 1:0,0\n");
  EXPECT_FALSE(loadFacilityPlan(dir, plan, error));
  EXPECT_EQ(error, "placements.txt:3: Lamp is inside a wall (floor 1, cell 0,0)");

  // The row is well formed, with a container in brackets and five places, so what fails is the
  // lookup of Box9 among the placements.
  write("placements.txt", "items Crowbar 1:1,1[Box9] 1:1,1 1:1,1 1:1,1 1:1,1\n");
  EXPECT_FALSE(loadFacilityPlan(dir, plan, error));
  EXPECT_NE(error.find("placements.txt:1: Crowbar lies in \"Box9\", which is not placed"), std::string::npos) << error;

  write("placements.txt", "PlayerOriginalPos 1:1,1\n");
  EXPECT_TRUE(loadFacilityPlan(dir, plan, error)) << error;
  // Floors 1 and 3 and the placements stay as they were in the load that succeeded, so the missing
  // E on floor 2 is the one thing that can fail.
  write("floor2.txt", "floor 2\nplan\n0|####\n1|#..#\n2|####\n");
  EXPECT_FALSE(loadFacilityPlan(dir, plan, error));
  EXPECT_EQ(error, "floor2.txt: the floor has no elevator cabin (E)");
  // The checks above are EXPECTs, which carry on after a failure, so a failed check does not keep
  // the folder from being removed.
  fs::remove_all(dir);
}

}  // namespace
}  // namespace lk
