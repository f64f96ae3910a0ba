// The navigation mesh: built with Recast from the level's static triangles, in tiles, and
// queried with Detour. Door obstacles: the polygons under an obstacle's footprint are split
// off when the footprint is first seen (rebuilding the tiles under it), and closed to every
// query exactly while the obstacle is enabled, by their flags. Footprints given with the
// input (a door leaf swung open) are split off by the build itself, so carving them in play
// rebuilds nothing. Queries always see the obstacles as they stand now.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace lk {

class NavMeshAgent;

// An obstacle's footprint: an oriented box, turned about Y by `yawRadians`.
struct NavObstacleShape {
  Vec3 center{0.f};
  Vec3 halfExtents{0.5f};
  float yawRadians = 0.f;
};

// World-space static geometry the mesh is built from: floors, walls, stairs. Triangles are
// three indices each; winding does not matter (upward-facing is decided per triangle).
struct NavInput {
  std::vector<Vec3> vertices;
  std::vector<int> indices;
  // Where obstacles will be carved (NavMeshObstacle::addRestFootprints): the tiles are split
  // along them from the start.
  std::vector<NavObstacleShape> footprints;

  void addTriangle(const Vec3& a, const Vec3& b, const Vec3& c);
  // A quad a-b-c-d (in order round its edge).
  void addQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d);
  // A solid box of `halfExtents` placed by `transform` (its centre at the origin of it).
  void addBox(const Mat4& transform, const Vec3& halfExtents);
  // An axis-aligned box between two corners.
  void addBox(const Vec3& minCorner, const Vec3& maxCorner);
  void append(const NavInput& other);
  bool empty() const { return indices.empty(); }
  // Content hash (FNV-1a over the vertices and indices): the key of the build cache.
  std::uint64_t hash() const;
};

// What the mesh is built for. Distances in metres, the slope in degrees.
struct NavBuildSettings {
  float agentRadius = 0.35f;    // walls are kept this far from the walkable surface's edge
  float agentHeight = 1.8f;     // clearance needed under ceilings
  float agentMaxClimb = 0.4f;   // highest step walked up
  float agentMaxSlope = 45.f;   // steepest walkable slope, degrees
  float cellSize = 0.175f;      // voxel width; 0.35 / 0.175 keeps the radius exact
  float cellHeight = 0.1f;      // voxel height
  int tileSize = 56;            // voxels per tile edge: 9.8 m tiles
  float edgeMaxError = 1.3f;    // contour simplification, in cells
  float regionMinSize = 8.f;    // islands narrower than this (cells) are dropped
  float regionMergeSize = 20.f; // regions smaller than this (cells) merge into neighbours
  // Reuse finished tiles of an earlier build of the same input in this process (a scene
  // reload, a door footprint seen before).
  bool useCache = true;
  // Build tiles on every core (off: one after another, the same mesh).
  bool parallel = true;
};

// A path as corners: the first is the start, the last the end the mesh allows.
struct NavPath {
  enum Status { Complete, Partial, Invalid };
  Status status = Invalid;
  std::vector<Vec3> corners;

  void clear() {
    status = Invalid;
    corners.clear();
  }
  // Sum of the corner-to-corner lengths.
  float length() const;
};

// Where a straight walk over the mesh stopped.
struct NavHit {
  Vec3 position{0.f};
  Vec3 normal{0.f};  // of the edge that stopped the walk (horizontal); zero when none
  float distance = 0.f;
  bool hit = false;
};

struct NavBuildStats {
  double milliseconds = 0;
  int tilesX = 0, tilesZ = 0;
  int tiles = 0;     // tiles with something walkable
  int polygons = 0;
  bool fromCache = false;
  bool fromDisk = false;  // the tiles came from the cache folder's file
};

class NavMesh : public Service {
 public:
  explicit NavMesh(World& world);
  ~NavMesh() override;
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Builds (or rebuilds) the mesh; false with a logged error when nothing walkable came out.
  // About 0.3 s for a three-floor level of 100 m x 60 m, under 1 ms when every tile comes
  // from the cache (see bench_nav). Obstacles already enabled are built in.
  bool build(const NavInput& input, const NavBuildSettings& settings = {});
  void clear();
  bool built() const;
  const NavBuildSettings& settings() const { return settings_; }
  const NavBuildStats& lastBuild() const { return stats_; }
  // Tiles rebuilt since the last build, for footprints it was not given: each is a hitch.
  int tilesRebuilt() const { return tilesRebuilt_; }
  // Bumped whenever the walkable surface changes (a build, an obstacle carved or lifted):
  // agents re-plan when it moves.
  std::uint64_t version();

  // The nearest point of the mesh within `maxDistance` of `position`.
  std::optional<Vec3> samplePosition(const Vec3& position, float maxDistance);
  // Fills `path` from `from` to `to`, both mapped onto the mesh first. Complete when `to` is
  // reached; Partial when it is cut off (the path ends as close to it as the mesh allows);
  // false with Invalid when either end is off the mesh.
  bool calculatePath(const Vec3& from, const Vec3& to, NavPath& path);
  // Path length between two points, or nullopt when there is no path at all.
  std::optional<float> pathLength(const Vec3& from, const Vec3& to);
  // Walks straight over the mesh from `from` toward `to`; true when an edge stops it before
  // `to` (`hit` says where).
  bool raycast(const Vec3& from, const Vec3& to, NavHit& hit);

  // How far from a point a query looks for the mesh: half extents of the search box.
  Vec3 queryExtents{1.f, 2.5f, 1.f};

  // --- used by NavMeshObstacle
  using ObstacleId = int;
  ObstacleId addObstacle(const NavObstacleShape& shape);
  void moveObstacle(ObstacleId id, const NavObstacleShape& shape);
  void removeObstacle(ObstacleId id);

  // --- used by NavMeshAgent
  void registerAgent(NavMeshAgent& agent);
  void unregisterAgent(NavMeshAgent& agent);
  struct Located {
    Vec3 position;
    std::uint64_t polygon;
  };
  // The mesh point nearest `position` within `extents`.
  std::optional<Located> locate(const Vec3& position, const Vec3& extents);
  // Slides from `from` (on `polygon`) toward `to` over the surface; returns where it ended,
  // on the surface, and updates `polygon`.
  Vec3 moveAlongSurface(std::uint64_t& polygon, const Vec3& from, const Vec3& to);
  // The polygon still exists (its tile was not rebuilt) and is open (no obstacle closes it).
  bool validPolygon(std::uint64_t polygon);

  // Polygon edges, for the "navmesh" overlay: pairs of points.
  std::vector<Vec3> edges();

 private:
  struct Impl;
  void drawOverlays();
  void flush();  // carves pending obstacle changes into the mesh

  World& world_;
  std::unique_ptr<Impl> impl_;
  NavBuildSettings settings_;
  NavBuildStats stats_;
  int tilesRebuilt_ = 0;
  std::vector<NavMeshAgent*> agents_;

 public:
  // Where finished tiles persist between runs, one file per input and settings (written
  // atomically; a file that does not match or does not read is rebuilt and replaced). Empty
  // (the default) keeps them in this process only. The game names the user's cache folder.
  static void setCacheFolder(std::string folder);
  static const std::string& cacheFolder();
  // Drops the tiles kept in this process (as a new process starts).
  static void forgetStoredTiles();
};

}  // namespace lk
