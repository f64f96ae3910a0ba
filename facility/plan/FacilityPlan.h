// The facility as data: three floor plans (character grids) and the placements file, read
// into a FacilityPlan; and the plain geometry derived from it (FacilityLayout), which the
// builder turns into objects, colliders, meshes, lamps and navmesh input.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace lk {

// --- the grid

enum class Surface { Concrete, Tiles, Metal, Wood, Painted };
std::string_view surfaceName(Surface s);

// What a cell of a plan is.
enum class CellKind {
  Outside,  // '_': nothing at all
  Wall,     // '#'
  Floor,    // floor surfaces, markers, lockers, the gas zone
  Cabin,    // 'E': an elevator cabin
  Door,     // any door letter (see doorKindName)
  Exit,     // 'X': the main door's opening; never walked through
  Track,    // 'T': the train's pit
};

struct Cell {
  char symbol = '#';
  CellKind kind = CellKind::Wall;
  Surface surface = Surface::Concrete;
  bool gas = false;     // part of the gas zone ('~')
  bool locker = false;  // 'L'
};

struct CellPos {
  int floor = 1;  // 1..3
  int col = 0;
  int row = 0;
  bool operator==(const CellPos&) const = default;
  auto operator<=>(const CellPos&) const = default;
};

struct Room {
  std::string name;
  int col0 = 0, row0 = 0, col1 = 0, row1 = 0;  // inclusive
  int line = 0;  // where the plan names it
  bool contains(int c, int r) const { return c >= col0 && c <= col1 && r >= row0 && r <= row1; }
};

struct FloorPlan {
  int floor = 0;  // 1..3
  int width = 0, height = 0;
  std::vector<Cell> cells;        // row-major
  std::map<char, CellPos> markers;
  std::vector<Room> rooms;
  std::string file;

  bool inside(int c, int r) const { return c >= 0 && r >= 0 && c < width && r < height; }
  // Out-of-range cells read as walls.
  const Cell& at(int c, int r) const;
  // Walkable for a person: floors, cabins and door cells (doors may be shut; see the chain).
  bool walkable(int c, int r) const;
  // The room holding a cell, or nullptr.
  const Room* roomAt(int c, int r) const;
};

// --- placements

struct Placement {
  std::string name;   // the object's name in the scene
  std::string id;     // unique handle (defaults to the name; repeated names need ids)
  CellPos cell;
  Vec2 offset{0.f};   // metres from the cell centre, x and z
  float height = 0.f; // metres above the floor
  float yawDegrees = 0.f;  // 0 faces +Z (south), 90 +X (east)
  std::string tag = "Untagged";
  std::string layer = "Default";
  std::string group;  // parent path: relative to the floor, or to Facility with a leading '/'
  Vec3 size{0.f};     // a volume's size in metres; zero for a point
  std::string inside; // id of the container it lies in
  // A container's inner spot (x, z from the cell centre, then the height), where what lies
  // in it rests; `hasHold` false leaves contained things where their own place puts them.
  Vec3 hold{0.f};
  bool hasHold = false;
  std::vector<CellPos> blocks;  // cells it closes off
  int preset = 0;     // 0: every game; 1..5: that preset's group
  bool active = true;
  std::string file;
  int line = 0;
};

// --- the plan

struct FacilityPlan {
  static constexpr int kFloors = 3;
  float cellSize = 2.f;       // metres
  float floorSpacing = 5.f;   // metres between floor levels
  float wallHeight = 3.5f;    // floor to ceiling
  float slabThickness = 0.3f;
  float doorHeight = 2.4f;
  float pitDepth = 1.2f;      // the train's track below the platform

  FloorPlan floors[kFloors];
  std::vector<Placement> placements;

  const FloorPlan& floor(int f) const { return floors[f - 1]; }
  // Floor level (top of the slab) of floor f.
  float levelOf(int f) const { return static_cast<float>(f - 1) * floorSpacing; }
  // World position of a cell centre at floor level.
  Vec3 cellCenter(const CellPos& p) const;
  Vec3 worldPosition(const Placement& p) const;
  // The cell a world position falls in (floor from the height).
  CellPos cellAt(const Vec3& world) const;

  // By id; nullptr when none. With several of the same id (repeated names without ids) the
  // first is returned and `count` tells.
  const Placement* find(std::string_view id, int preset = 0) const;
  int count(std::string_view id, int preset = 0) const;
  // Everything under a group (exact parent path or below it).
  std::vector<const Placement*> inGroup(std::string_view group, int floor = 0) const;
};

// Reading. Errors name the file and line ("floor2.txt:14: ...") and never throw. Every number
// is checked against the plan: nothing reaches outside it, so no later step can overflow a
// cell index or loop over a far-away rectangle.
bool parseFloorPlan(std::string_view text, const std::string& file, FloorPlan& out,
                    std::string& error);
bool parsePlacements(std::string_view text, const std::string& file, FacilityPlan& plan,
                     std::string& error);
// The three floors' texts and the placements' text, checked against each other (every
// placement on a floor cell, markers defined, containers known).
struct FacilityTexts {
  std::string floors[FacilityPlan::kFloors];
  std::string placements;
};
bool parseFacilityPlan(const FacilityTexts& texts, FacilityPlan& plan, std::string& error);
// floor1.txt, floor2.txt, floor3.txt and placements.txt from `dir`, read by parseFacilityPlan.
bool loadFacilityPlan(const std::filesystem::path& dir, FacilityPlan& plan, std::string& error);
// The file name of floor f's plan, "floor1.txt" ...
std::string floorFileName(int f);
// The facility's folder in the source assets.
std::filesystem::path facilityAssetDir();

// --- the geometry

enum class BoxKind { Floor, Wall, Ceiling, DoorFrame, Pit };

struct LayoutBox {
  Vec3 min{0.f}, max{0.f};
  BoxKind kind = BoxKind::Wall;
  Surface surface = Surface::Concrete;
  int floor = 1;
  // Floors are "Floor" or "MetalSP" (the player's footsteps read the name), walls "Wall".
  std::string name;
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

enum class DoorKind { Single, Red, Blue, Security, ControlRoom, Double, Keypad, Metal, Garage,
                      SecretGate };
std::string_view doorKindName(DoorKind k);

struct DoorSlot {
  DoorKind kind = DoorKind::Single;
  int floor = 1;
  std::vector<CellPos> cells;  // 1, or 2 for wide doors
  Vec3 position{0.f};          // centre of the opening at floor level
  float yawDegrees = 0.f;      // the way through the door
  float width = 0.f;           // metres of opening
  int number = 0;              // Door1..Door19 single, Door20..Door22 double; 0 otherwise
  std::string objectName;      // "DoorParent", "RedDoorParent", "MetalDoor", ...
};

struct LockerSlot {
  int floor = 1;
  CellPos cell;
  Vec3 position{0.f};  // against the wall, at floor level
  float yawDegrees = 0.f;  // the locker door faces this way
};

struct LampSpot {
  int floor = 1;
  Vec3 position{0.f};  // just under the ceiling
  std::string room;
};

struct FacilityLayout {
  std::vector<LayoutBox> boxes;
  std::vector<DoorSlot> doors;
  std::vector<LockerSlot> lockers;
  std::vector<LampSpot> lamps;
  std::vector<Vec3> cabinCenters;  // one per floor, at floor level
};

FacilityLayout buildLayout(const FacilityPlan& plan);

// Triangles of every solid box (floors, walls, ceilings, frames, pits): what the navmesh is
// built from. Three indices per triangle.
struct WalkGeometry {
  std::vector<Vec3> vertices;
  std::vector<int> indices;
  void addBox(const Vec3& min, const Vec3& max);
};
WalkGeometry walkGeometry(const FacilityLayout& layout);

}  // namespace lk
