/*
 * Turns triangle geometry into a tiled Detour navigation mesh and answers path, ray and
 * nearest-point queries on it. build() sorts the triangles into tiles, takes finished tiles from a
 * process-wide store or a cache file, voxelises the rest with Recast on several threads and adds
 * them to the mesh in a fixed order. Obstacles are not cut out as holes: their footprints become
 * polygons of their own area, which are opened or closed by a flag. Obstacle changes only note
 * dirty tiles and flags, and the next query applies them through flush(). Points are shifted by
 * half a cell in height on the way into and out of Detour.
 */
#include "platform/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/debug/DebugDraw.h"
#include "platform/nav/NavMeshAgent.h"

namespace lk {
namespace {

// The one polygon flag in use. The query filter includes only polygons that carry it, so setting a
// polygon's flags to 0 closes it without touching the mesh's shape.
constexpr unsigned short kWalkFlag = 1;
// Polygons under an obstacle's footprint get their own area, so that switching the
// obstacle only flips their flags; the tiles are rebuilt only for a footprint not seen yet.
constexpr unsigned char kObstacleArea = 2;
// Size of the polygon corridor a path or ray may cross; these buffers live on the stack. A longer
// way comes back with its first part only, which calculatePath then reports as Partial.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 256;
// Upper bound on the nodes one path search may open. When they run out, Detour returns the way to
// the best node so far and marks the result partial.
constexpr int kMaxQueryNodes = 8192;

// Smallest power of two not below v: 9 gives 16, 16 stays 16, and both 0 and 1 give 1.
unsigned nextPow2(unsigned v) {
  unsigned p = 1;
  while (p < v) p <<= 1;
  return p;
}

// Position of the highest set bit: 16 gives 4, 17 also gives 4, and 0 gives 0 like 1 does.
unsigned log2Floor(unsigned v) {
  unsigned r = 0;
  while (v >>= 1) ++r;
  return r;
}

// FNV-1a over raw bytes. The state h goes in and comes out, so a key is built by chaining calls,
// and the order of the calls is part of the key. Types with padding bytes would make the result
// unstable.
std::uint64_t fnv(std::uint64_t h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

// Mixes in the settings that shape a tile. The parallel and useCache switches are left out because
// they decide how tiles are obtained, not what is in them. A new setting that changes tile content
// has to be added here, or old tiles would be served for the new value.
std::uint64_t settingsKey(std::uint64_t h, const NavBuildSettings& s) {
  const float numbers[] = {s.agentRadius, s.agentHeight,    s.agentMaxClimb, s.agentMaxSlope,
                           s.cellSize,    s.cellHeight,     s.edgeMaxError,  s.regionMinSize,
                           s.regionMergeSize};
  h = fnv(h, numbers, sizeof numbers);
  return fnv(h, &s.tileSize, sizeof s.tileSize);
}

// Finished tiles of earlier builds in this process, by content: a scene reload, or a door
// footprint seen before, costs no voxelisation. Each remembers the input it belongs to, for
// the cache file of that input.
struct TileStore {
  struct Tile {
    std::uint64_t input;
    std::vector<unsigned char> bytes;
  };
  std::unordered_map<std::uint64_t, Tile> tiles;
  std::set<std::uint64_t> loadedInputs;  // cache files read in this process
  // Sum of the sizes of the stored tiles, kept in step by put() and by whoever clears the map.
  std::size_t bytes = 0;
  static constexpr std::size_t kMaxBytes = 64u << 20;
  // Once the limit would be passed the whole store is emptied; there is no eviction of single
  // tiles. loadedInputs goes with it, so that a later build reads its cache file again instead of
  // believing those tiles are still in memory.
  void put(std::uint64_t input, std::uint64_t key, const unsigned char* data, std::size_t size) {
    if (bytes + size > kMaxBytes) {
      tiles.clear();
      loadedInputs.clear();
      bytes = 0;
    }
    // A key already present keeps its first bytes and its first input, since equal keys stand for
    // equal content; its size must then not be counted a second time.
    auto [it, added] = tiles.try_emplace(key, Tile{input, std::vector<unsigned char>(data, data + size)});
    if (added) bytes += size;
  }
};
// One store shared by all meshes of the process, created at first use. It has no lock: buildTiles
// looks tiles up before its workers start and adds new ones after they have joined, so the workers
// do not touch it.
TileStore& tileStore() {
  static TileStore cache;
  return cache;
}

// Process-wide folder of the cache files. While it is empty no cache file is read or written, and
// only the store in memory is used.
std::string& cacheFolderSetting() {
  static std::string folder;
  return folder;
}

// The cache file: a magic, the format and Detour versions, the input key, the tiles (key,
// size, bytes) and a checksum of all that.
constexpr char kCacheMagic[8] = {'L', 'K', 'N', 'A', 'V', 'T', 'I', 'L'};
// Raise this when the file layout changes, and also when voxelise() starts to make different tiles
// from the same input: the keys cover input and settings but not the code, so old files would
// otherwise still match.
constexpr std::uint32_t kCacheFormat = 1;

// The name is the input key as 16 hex digits padded with zeros; with prefix and suffix that is 30
// characters and the terminator, which fits the buffer of 40.
std::filesystem::path cacheFile(std::uint64_t input) {
  char name[40];
  std::snprintf(name, sizeof name, "navmesh-%016llx.tiles", static_cast<unsigned long long>(input));
  return std::filesystem::path(cacheFolderSetting()) / name;
}

// Appends the value's bytes as they lie in memory, in the machine's own byte order. Suited only to
// trivially copyable types, and getValue must read back the same type.
template <typename T>
void putValue(std::vector<unsigned char>& out, const T& v) {
  const auto* p = reinterpret_cast<const unsigned char*>(&v);
  out.insert(out.end(), p, p + sizeof v);
}

// Reads one value and moves `at` past it; on false neither has changed. `at` must not be beyond
// the end, because the unsigned subtraction would wrap to a huge remainder and let the copy run
// out of bounds.
template <typename T>
bool getValue(const std::vector<unsigned char>& in, std::size_t& at, T& v) {
  if (in.size() - at < sizeof v) return false;
  std::memcpy(&v, in.data() + at, sizeof v);
  at += sizeof v;
  return true;
}

// Reads the input's cache file into the store; false when there is none or it does not read
// (then it is rebuilt and written anew).
bool readCacheFile(std::uint64_t input) {
  TileStore& store = tileStore();
  std::ifstream f(cacheFile(input), std::ios::binary);
  if (!f) return false;
  std::vector<unsigned char> in((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const std::uint64_t empty = 14695981039346656037ull;
  std::uint64_t sum = 0;
  // The shortest length accepted is 16 bytes, magic and checksum. After the checksum is cut off at
  // least the 8 bytes of magic remain, so `at` starts within the buffer.
  if (in.size() < sizeof kCacheMagic + sizeof sum) return false;
  std::memcpy(&sum, in.data() + in.size() - sizeof sum, sizeof sum);
  in.resize(in.size() - sizeof sum);
  if (fnv(empty, in.data(), in.size()) != sum || std::memcmp(in.data(), kCacheMagic, sizeof kCacheMagic) != 0)
    return false;
  std::size_t at = sizeof kCacheMagic;
  std::uint32_t format = 0, detour = 0, count = 0;
  std::uint64_t key = 0;
  // The fields are read in the order writeCacheFile puts them. Comparing the key inside the file
  // as well catches a file that was renamed or copied to another input's name.
  if (!getValue(in, at, format) || !getValue(in, at, detour) || !getValue(in, at, key) || !getValue(in, at, count) ||
      format != kCacheFormat || detour != DT_NAVMESH_VERSION || key != input)
    return false;
  // Offsets and sizes are gathered first and tiles are stored only after the whole file has been
  // walked, so a file that breaks off or has bytes left over adds nothing to the store.
  std::vector<std::pair<std::uint64_t, std::pair<std::size_t, std::uint32_t>>> found;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint64_t tile = 0;
    std::uint32_t size = 0;
    if (!getValue(in, at, tile) || !getValue(in, at, size) || in.size() - at < size) return false;
    found.push_back({tile, {at, size}});
    at += size;
  }
  if (at != in.size()) return false;
  for (const auto& [tile, where] : found) store.put(input, tile, in.data() + where.first, where.second);
  return true;
}

// Writes every stored tile of the input to its file, through a temporary file renamed over
// it, so a reader never sees half a file.
void writeCacheFile(std::uint64_t input) {
  std::vector<unsigned char> out(kCacheMagic, kCacheMagic + sizeof kCacheMagic);
  std::vector<const std::pair<const std::uint64_t, TileStore::Tile>*> tiles;
  for (const auto& entry : tileStore().tiles)
    if (entry.second.input == input) tiles.push_back(&entry);
  // In key order: the same tiles make the same file.
  std::sort(tiles.begin(), tiles.end(), [](auto* a, auto* b) { return a->first < b->first; });
  putValue(out, kCacheFormat);
  putValue(out, static_cast<std::uint32_t>(DT_NAVMESH_VERSION));
  putValue(out, input);
  putValue(out, static_cast<std::uint32_t>(tiles.size()));
  for (const auto* t : tiles) {
    putValue(out, t->first);
    putValue(out, static_cast<std::uint32_t>(t->second.bytes.size()));
    out.insert(out.end(), t->second.bytes.begin(), t->second.bytes.end());
  }
  // The checksum is worked out over everything before it and only then appended, which is why
  // readCacheFile cuts off the last 8 bytes before hashing.
  putValue(out, fnv(14695981039346656037ull, out.data(), out.size()));

  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target = cacheFile(input);
  // The error is not looked at here: if the folder could not be made, opening the temporary file
  // fails and is reported below.
  fs::create_directories(target.parent_path(), ec);
  fs::path temp = target;
  // The process id keeps two processes that write the same input from sharing a temporary file. It
  // lies beside the target, so the rename stays within one file system and does not turn into a
  // copy.
  temp += ".tmp" + std::to_string(static_cast<long long>(::getpid()));
  {
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // A failed open or write leaves the stream in its error state, so this one test covers
    // opening, writing and flushing. The enclosing block closes the file before it is renamed.
    if (!f.flush()) {
      logWarning("Navmesh cache not written: ", temp.string());
      fs::remove(temp, ec);
      return;
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    logWarning("Navmesh cache not written: ", target.string(), ": ", ec.message());
    fs::remove(temp, ec);
  }
}

// The four footprint corners of an obstacle carved as a wall would be: widened by the
// agent's radius.
std::array<Vec2, 4> footprint(const NavObstacleShape& s, float radius) {
  const float hx = s.halfExtents.x + radius, hz = s.halfExtents.z + radius;
  // At a yaw of 90 degrees ax is (0, -1) and az is (1, 0): local +X points to world -Z and local
  // +Z to world +X. The second component of these 2D vectors is world z.
  const Vec2 ax(std::cos(s.yawRadians), -std::sin(s.yawRadians));  // local +X in (x, z)
  const Vec2 az(std::sin(s.yawRadians), std::cos(s.yawRadians));   // local +Z in (x, z)
  const Vec2 c(s.center.x, s.center.z);
  // The corners go round the rectangle, as rcMarkConvexPolyArea joins neighbouring points into
  // edges. Half extents of 0.5 and 0.1 with a radius of 0.3 give offsets of 0.8 and 0.4, so with
  // no yaw the first corner is at (-0.8, -0.4) from the centre.
  return {c - ax * hx - az * hz, c + ax * hx - az * hz, c + ax * hx + az * hz, c - ax * hx + az * hz};
}

// Projects the offset from the centre onto the box's own axes, so a turned box needs no corner
// tests. Height is not looked at; refreshFlags checks it separately.
bool insideFootprint(const NavObstacleShape& s, float radius, const Vec3& p, float margin) {
  const Vec2 ax(std::cos(s.yawRadians), -std::sin(s.yawRadians));
  const Vec2 az(std::sin(s.yawRadians), std::cos(s.yawRadians));
  const Vec2 d(p.x - s.center.x, p.z - s.center.z);
  return std::abs(glm::dot(d, ax)) <= s.halfExtents.x + radius + margin &&
         std::abs(glm::dot(d, az)) <= s.halfExtents.z + radius + margin;
}

// Vertical reach of a footprint: down a step, so that a box resting on the floor covers
// the floor's surface.
float footprintBottom(const NavObstacleShape& s, float climb) { return s.center.y - s.halfExtents.y - climb; }
float footprintTop(const NavObstacleShape& s) { return s.center.y + s.halfExtents.y; }

// Equal within a thousandth per vector length and angle. The yaw is compared modulo a full turn:
// 3.1415 and -3.1415 differ by 6.283, whose remainder against 2 pi is about -0.0002, so they count
// as the same.
bool sameShape(const NavObstacleShape& a, const NavObstacleShape& b) {
  return glm::length(a.center - b.center) < 1e-3f && glm::length(a.halfExtents - b.halfExtents) < 1e-3f &&
         std::abs(std::remainder(a.yawRadians - b.yawRadians, 2.f * glm::pi<float>())) < 1e-3f;
}

// Detour takes points as three floats in a row, which is how x, y and z lie in the vector.
inline const float* fp(const Vec3& v) { return &v.x; }
inline float* fp(Vec3& v) { return &v.x; }

}  // namespace

// ---------------------------------------------------------------- NavInput

void NavInput::addTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
  const int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c});
  indices.insert(indices.end(), {base, base + 1, base + 2});
}

// The corners must follow each other round the quad; it is split along the diagonal from a to c.
// With 4 vertices already present the indices are 4, 5, 6 and 4, 6, 7.
void NavInput::addQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
  const int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c, d});
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// h holds half extents. The corners are transformed one by one, so rotation and uneven scale in
// the matrix are kept.
void NavInput::addBox(const Mat4& transform, const Vec3& h) {
  const int base = static_cast<int>(vertices.size());
  for (int i = 0; i < 8; ++i) {
    const Vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    vertices.push_back(Vec3(transform * Vec4(local, 1.f)));
  }
  // Corner i has x from bit 0, y from bit 1, z from bit 2.
  static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                       {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  for (const auto& f : kFaces)
    indices.insert(indices.end(), {base + f[0], base + f[1], base + f[2], base + f[0], base + f[2], base + f[3]});
}

void NavInput::addBox(const Vec3& minCorner, const Vec3& maxCorner) {
  const Vec3 center = (minCorner + maxCorner) * 0.5f;
  addBox(glm::translate(Mat4(1.f), center), (maxCorner - minCorner) * 0.5f);
}

// base is taken before the vertices are added, because the other input's indices count from its
// own first vertex and have to be shifted behind ours.
void NavInput::append(const NavInput& other) {
  const int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
  for (int i : other.indices) indices.push_back(base + i);
  footprints.insert(footprints.end(), other.footprints.begin(), other.footprints.end());
}

// Footprints are left out on purpose of the key's reach: tileKey adds those that lie over a tile,
// so a new footprint misses the store only for the tiles it touches. The order of vertices and
// indices counts, so the same geometry gathered in another order gets another key.
std::uint64_t NavInput::hash() const {
  std::uint64_t h = 14695981039346656037ull;
  h = fnv(h, vertices.data(), vertices.size() * sizeof(Vec3));
  return fnv(h, indices.data(), indices.size() * sizeof(int));
}

float NavPath::length() const {
  float total = 0.f;
  for (std::size_t i = 1; i < corners.size(); ++i) total += glm::length(corners[i] - corners[i - 1]);
  return total;
}

// ---------------------------------------------------------------- NavMesh

struct NavMesh::Impl {
  // The obstacle's id is its index in the list, so entries are never erased; `used` false marks a
  // slot that addObstacle may hand out again.
  struct Obstacle {
    NavObstacleShape shape;
    bool used = false;
  };

  ~Impl() { release(); }
  // The query works on the mesh and therefore goes first. Both pointers are reset because clear()
  // and the destructor may each call this, and a null mesh is also what marks the navmesh as not
  // built.
  void release() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    query = nullptr;
    mesh = nullptr;
  }

  // The input, kept for rebuilding single tiles.
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> triArea;
  // Indexed by z * tilesX + x. A triangle is listed in each tile whose area, widened by the
  // border, its bounding box meets, so it can appear in several.
  std::vector<std::vector<int>> buckets;  // triangles per tile
  Vec3 lo{0.f}, hi{0.f};
  // Recast puts a surface up to a voxel above the geometry. The voxel grid is laid so that
  // floors at whole multiples of the cell height land mid-cell, and every point handed out
  // is lowered by half a cell: such floors come out exact, any other within half a cell.
  float yBase = 0.f;
  float bias = 0.f;
  Vec3 toMesh(const Vec3& v) const { return v + Vec3(0.f, bias, 0.f); }
  Vec3 fromMesh(const Vec3& v) const { return v - Vec3(0.f, bias, 0.f); }
  int tilesX = 0, tilesZ = 0;
  float tileWorld = 0.f;
  // Hash of the geometry and the settings; the root of the tile keys and the name of the cache
  // file.
  std::uint64_t inputKey = 0;

  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  std::vector<Obstacle> obstacles;       // by id; freed entries are reused
  std::vector<NavObstacleShape> marks;   // every footprint the tiles are split along
  // Tiles waiting for flush(). A set, so several obstacles over one tile cost one rebuild, and the
  // order of rebuilding is fixed.
  std::set<std::pair<int, int>> dirtyTiles;
  bool flagsDirty = false;
  std::uint64_t version = 0;
  // The last path's end as it was looked up: every hunter chasing the player plans to the same
  // spot in a frame, and the lookup is a fixed share of each plan.
  struct {
    bool valid = false;
    Vec3 position{0.f}, extents{0.f};
    std::uint64_t version = 0;
    std::optional<Located> at;
  } lastEnd;

  // `here` receives pointers into marks, so marks must not grow or shrink until the tiles using
  // them are voxelised.
  std::uint64_t tileKey(const NavBuildSettings& s, int tx, int tz, std::vector<const NavObstacleShape*>& here) const;
  bool voxelise(const NavBuildSettings& s, int tx, int tz, const std::vector<const NavObstacleShape*>& here,
                unsigned char*& navData, int& navSize) const;
  bool buildTiles(const NavBuildSettings& s, const std::vector<std::pair<int, int>>& which);
  void tilesUnder(const NavObstacleShape& shape, float radius, std::set<std::pair<int, int>>& out) const;
  void refreshFlags(float radius, float climb);
};

// Adds the tiles under the footprint's bounding box, clipped to the grid. A footprint wholly
// outside leaves the first index above the last, and the loops add nothing. Before the first build
// tileWorld is 0 and there is no grid to look up.
void NavMesh::Impl::tilesUnder(const NavObstacleShape& shape, float radius, std::set<std::pair<int, int>>& out) const {
  if (tileWorld <= 0.f) return;
  Vec2 a(1e30f), b(-1e30f);
  for (const Vec2& c : footprint(shape, radius)) {
    a = glm::min(a, c);
    b = glm::max(b, c);
  }
  const int x0 = std::max(0, static_cast<int>(std::floor((a.x - lo.x) / tileWorld)));
  const int x1 = std::min(tilesX - 1, static_cast<int>(std::floor((b.x - lo.x) / tileWorld)));
  const int z0 = std::max(0, static_cast<int>(std::floor((a.y - lo.z) / tileWorld)));
  const int z1 = std::min(tilesZ - 1, static_cast<int>(std::floor((b.y - lo.z) / tileWorld)));
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) out.emplace(x, z);
}

// A tile's content key (the input, the settings, where it is, the footprints over it) and
// those footprints.
std::uint64_t NavMesh::Impl::tileKey(const NavBuildSettings& s, int tx, int tz,
                                     std::vector<const NavObstacleShape*>& here) const {
  const float cs = s.cellSize;
  // Has to be the same border as in voxelise(), or a footprint that reaches the voxel grid could
  // be missing from the key and from the tile. A radius of 0.5 with cells of 0.2 gives 3 + 3 = 6
  // cells, or 1.2 units. The small subtraction keeps a quotient such as 3.0000002 from rounding up
  // to 4.
  const float border = static_cast<float>(static_cast<int>(std::ceil(s.agentRadius / cs - 1e-3f)) + 3) * cs;
  const Vec2 tmin(lo.x + static_cast<float>(tx) * tileWorld - border, lo.z + static_cast<float>(tz) * tileWorld - border);
  const Vec2 tmax(tmin.x + tileWorld + 2.f * border, tmin.y + tileWorld + 2.f * border);
  here.clear();
  std::uint64_t key = fnv(inputKey, &tx, sizeof tx);
  key = fnv(key, &tz, sizeof tz);
  for (const NavObstacleShape& m : marks) {
    Vec2 a(1e30f), b(-1e30f);
    for (const Vec2& c : footprint(m, s.agentRadius)) {
      a = glm::min(a, c);
      b = glm::max(b, c);
    }
    if (b.x < tmin.x || a.x > tmax.x || b.y < tmin.y || a.y > tmax.y) continue;
    here.push_back(&m);
    // The shape's raw bytes are hashed in the order of marks. The same footprints met in another
    // order give another key, which costs a rebuild but does not mix up tiles.
    key = fnv(key, &m, sizeof m);
  }
  return key;
}

// Voxelises one tile (its triangles and the footprints over it) into Detour tile data; the
// standard Recast pipeline, with detail meshes so heights follow stairs. Reads only the
// input, so tiles build side by side; null data when nothing is walkable there.
bool NavMesh::Impl::voxelise(const NavBuildSettings& s, int tx, int tz, const std::vector<const NavObstacleShape*>& here,
                             unsigned char*& navData, int& navSize) const {
  navData = nullptr;
  navSize = 0;
  const float cs = s.cellSize, ch = s.cellHeight;
  // Rounding goes against the agent: height and radius up, climb down, so the voxel version never
  // promises room that is not there. With cells 0.2 high, a height of 1.7 becomes 9 cells and a
  // climb of 0.5 becomes 2. The 1e-3 absorbs float error at whole multiples.
  const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch - 1e-3f));
  const int walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / ch + 1e-3f));
  const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs - 1e-3f));
  // The tile is voxelised wider than it is, so that erosion and region building at its edge see
  // the neighbour's geometry and both sides agree where they meet. rcBuildRegions keeps the border
  // out of the result.
  const int border = walkableRadius + 3;
  // The same clamp as in build(), which derived tileWorld from it. If the two differed, the voxel
  // grid would no longer cover the tile.
  const int tileSize = std::clamp(s.tileSize, 8, 1024);
  const int size = tileSize + 2 * border;
  const Vec3 tmin(lo.x + static_cast<float>(tx) * tileWorld, lo.y, lo.z + static_cast<float>(tz) * tileWorld);
  const float bmin[3] = {tmin.x - static_cast<float>(border) * cs, yBase, tmin.z - static_cast<float>(border) * cs};
  const float bmax[3] = {tmin.x + tileWorld + static_cast<float>(border) * cs, hi.y + 1.f,
                         tmin.z + tileWorld + static_cast<float>(border) * cs};

  const std::vector<int>& bucket = buckets[static_cast<std::size_t>(tz * tilesX + tx)];
  // A tile without triangles is a success with null data; buildTiles then leaves its place in the
  // mesh empty.
  if (bucket.empty()) return true;
  std::vector<int> tileTris;
  std::vector<unsigned char> tileAreas;
  tileTris.reserve(bucket.size() * 3);
  tileAreas.reserve(bucket.size());
  for (int t : bucket) {
    for (int k = 0; k < 3; ++k) tileTris.push_back(tris[static_cast<std::size_t>(t * 3 + k)]);
    tileAreas.push_back(triArea[static_cast<std::size_t>(t)]);
  }
  // Logging and timers are off, and each call has its own context, because several tiles are
  // voxelised at once.
  rcContext ctx(false);
  rcHeightfield* solid = rcAllocHeightfield();
  rcCompactHeightfield* chf = rcAllocCompactHeightfield();
  rcContourSet* cset = rcAllocContourSet();
  rcPolyMesh* pmesh = rcAllocPolyMesh();
  rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
  // The steps are chained so that the first failure skips the rest and still reaches the frees at
  // the end. An early return from here on would leak the Recast objects.
  bool ok = solid && chf && cset && pmesh && dmesh &&
            rcCreateHeightfield(&ctx, *solid, size, size, bmin, bmax, cs, ch) &&
            rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tileTris.data(),
                                 tileAreas.data(), static_cast<int>(tileAreas.size()), *solid, walkableClimb);
  if (ok) {
    // Order matters: low steps are made walkable first, then ledges and spans with too little
    // headroom are taken away. The erosion that follows pulls the walkable area back by the
    // agent's radius, so queries can treat the agent as a point.
    rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, walkableHeight, walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *solid);
    ok = rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *solid, *chf) &&
         rcErodeWalkableArea(&ctx, walkableRadius, *chf);
  }
  if (ok) {
    // Footprints are marked after the erosion and so are not widened by it; that is why
    // footprint() adds the radius itself. Regions do not cross from one area into another, so
    // polygon edges follow the footprint's outline. Spans already unwalkable stay so.
    for (const NavObstacleShape* m : here) {
      float corners[12];
      const auto fpts = footprint(*m, s.agentRadius);
      for (int i = 0; i < 4; ++i) {
        corners[i * 3] = fpts[static_cast<std::size_t>(i)].x;
        corners[i * 3 + 1] = footprintBottom(*m, s.agentMaxClimb);
        corners[i * 3 + 2] = fpts[static_cast<std::size_t>(i)].y;
      }
      rcMarkConvexPolyArea(&ctx, corners, 4, footprintBottom(*m, s.agentMaxClimb), footprintTop(*m), kObstacleArea,
                           *chf);
    }
    // The settings give a side length in cells and Recast wants an area: a regionMinSize of 8
    // means 64 cells.
    const int minArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    const int mergeArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    // The distance field must exist before the regions are grown from it. Wall edges are split at
    // 12 units, which is 48 cells of 0.25. Detail heights are sampled every 6 cells and may be off
    // by one cell height.
    ok = rcBuildDistanceField(&ctx, *chf) && rcBuildRegions(&ctx, *chf, border, minArea, mergeArea) &&
         rcBuildContours(&ctx, *chf, s.edgeMaxError, static_cast<int>(12.f / cs), *cset, RC_CONTOUR_TESS_WALL_EDGES) &&
         rcBuildPolyMesh(&ctx, *cset, DT_VERTS_PER_POLYGON, *pmesh) &&
         rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cs * 6.f, ch * 1.f, *dmesh);
  }
  if (ok && pmesh->npolys > 0) {
    // Polygons under obstacles start out open like the others. Whether they are closed is no part
    // of the tile, so one stored tile serves both states and refreshFlags sets the flags
    // afterwards.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] != RC_NULL_AREA ? kWalkFlag : 0;
    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // These three are in world units, unlike the cell counts used for the voxel steps.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    p.tileX = tx;
    // Detour numbers its tiles by x and y on the ground plane, so its y takes our z index.
    p.tileY = tz;
    p.tileLayer = 0;
    std::copy(pmesh->bmin, pmesh->bmin + 3, p.bmin);
    std::copy(pmesh->bmax, pmesh->bmax + 3, p.bmax);
    p.cs = cs;
    p.ch = ch;
    p.buildBvTree = true;
    // On success navData is a fresh block from Detour's allocator and belongs to the caller, who
    // hands it to the mesh or frees it with dtFree.
    ok = dtCreateNavMeshData(&p, &navData, &navSize);
  }
  rcFreePolyMeshDetail(dmesh);
  rcFreePolyMesh(pmesh);
  rcFreeContourSet(cset);
  rcFreeCompactHeightfield(chf);
  rcFreeHeightField(solid);
  return ok;
}

// Builds the tiles (each from the store of finished tiles when it is there, the others side
// by side on every core) and puts them into the mesh in order, so the mesh is the same
// however the work was shared.
bool NavMesh::Impl::buildTiles(const NavBuildSettings& s, const std::vector<std::pair<int, int>>& which) {
  struct Job {
    int x, z;
    std::uint64_t key;
    std::vector<const NavObstacleShape*> here;
    const std::vector<unsigned char>* cached = nullptr;
    unsigned char* data = nullptr;
    int size = 0;
    bool ok = true;
  };
  // Sized once, so references to jobs stay valid while the workers run; each worker writes only to
  // the jobs it has drawn.
  std::vector<Job> jobs(which.size());
  std::vector<std::size_t> toBuild;
  auto& cache = tileStore();
  for (std::size_t i = 0; i < which.size(); ++i) {
    Job& j = jobs[i];
    j.x = which[i].first;
    j.z = which[i].second;
    // Needed even with the store switched off, since this call also collects the footprints
    // voxelise() marks.
    j.key = tileKey(s, j.x, j.z, j.here);
    if (s.useCache)
      if (auto it = cache.tiles.find(j.key); it != cache.tiles.end()) j.cached = &it->second.bytes;
    if (!j.cached) toBuild.push_back(i);
  }
  // The calling thread is one of the workers: 8 cores and 3 tiles make 3 workers, that is 2
  // threads and the caller. hardware_concurrency may report 0, which counts as 1. With nothing to
  // build no thread is started and work() returns at once.
  const unsigned workers = std::min<unsigned>(s.parallel ? std::max(1u, std::thread::hardware_concurrency()) : 1u,
                                              static_cast<unsigned>(toBuild.size()));
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // Each fetch_add hands out one index once, so a thread that meets a slow tile does not hold up
    // the others.
    for (std::size_t n; (n = next.fetch_add(1)) < toBuild.size();) {
      Job& j = jobs[toBuild[n]];
      j.ok = voxelise(s, j.x, j.z, j.here, j.data, j.size);
    }
  };
  std::vector<std::thread> threads;
  for (unsigned t = 1; t < workers; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();

  bool ok = true;
  int newTiles = 0;
  for (Job& j : jobs) {
    // The old tile goes even when the new one turns out empty, and its place has to be free before
    // addTile can use it.
    if (const dtTileRef old = mesh->getTileRefAt(j.x, j.z, 0)) mesh->removeTile(old, nullptr, nullptr);
    if (j.cached) {
      j.size = static_cast<int>(j.cached->size());
      // The mesh owns its tile data, writes links and flags into it and frees it with Detour's
      // allocator. It therefore gets its own copy, and the stored bytes stay as they were built.
      j.data = static_cast<unsigned char*>(dtAlloc(j.cached->size(), DT_ALLOC_PERM));
      std::memcpy(j.data, j.cached->data(), j.cached->size());
    } else if (j.ok && j.data && s.useCache) {
      cache.put(inputKey, j.key, j.data, static_cast<std::size_t>(j.size));
      ++newTiles;
    }
    ok = ok && j.ok;
    if (!j.data) continue;
    // addTile takes ownership only when it succeeds, so otherwise the data is freed here. After
    // one tile has failed, the data of those behind it is freed too instead of being added.
    if (!ok || dtStatusFailed(mesh->addTile(j.data, j.size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(j.data);
      ok = false;
    }
  }
  // The file is written again as a whole, but only when a tile was added to the store; a build
  // served entirely from the store leaves it alone.
  if (ok && newTiles > 0 && s.useCache && !cacheFolderSetting().empty()) writeCacheFile(inputKey);
  return ok;
}

// A polygon under an enabled obstacle is closed to every query.
void NavMesh::Impl::refreshFlags(float radius, float climb) {
  flagsDirty = false;
  if (!mesh) return;
  // Detour's public getTile(int) is the const one; through a non-const pointer the call would
  // resolve to a private overload.
  const dtNavMesh* cmesh = mesh;
  for (int i = 0; i < cmesh->getMaxTiles(); ++i) {
    const dtMeshTile* tile = cmesh->getTile(i);
    if (!tile || !tile->header) continue;
    const dtPolyRef base = cmesh->getPolyRefBase(tile);
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      if (poly.getArea() != kObstacleArea) continue;
      // The middle stands for the whole polygon: tiles are split along the footprints, so an
      // obstacle polygon should lie on one side of an outline, and the middle of a convex polygon
      // is inside it.
      Vec3 mid(0.f);
      for (int j = 0; j < poly.vertCount; ++j) {
        const float* v = &tile->verts[poly.verts[j] * 3];
        mid += Vec3(v[0], v[1], v[2]);
      }
      mid /= static_cast<float>(poly.vertCount);
      bool closed = false;
      // All obstacles are asked, so a polygon under two overlapping ones stays closed until both
      // are gone or moved.
      for (const Obstacle& o : obstacles)
        closed |= o.used && mid.y >= footprintBottom(o.shape, climb) - 0.2f && mid.y <= footprintTop(o.shape) + 0.2f &&
                  insideFootprint(o.shape, radius, mid, 0.05f);
      mesh->setPolyFlags(base | static_cast<dtPolyRef>(p), closed ? 0 : kWalkFlag);
    }
  }
}

NavMesh::NavMesh(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
  impl_->filter.setIncludeFlags(kWalkFlag);
  impl_->filter.setExcludeFlags(0);
  // Tween runs after every Update and LateUpdate and before any Draw hook reads the lines.
  world_.addStageHook(Stage::Tween, [this](float) { drawOverlays(); });
}

// Defined here because deleting the unique_ptr needs the complete Impl, which the header does not
// have.
NavMesh::~NavMesh() = default;

void NavMesh::setCacheFolder(std::string folder) { cacheFolderSetting() = std::move(folder); }
const std::string& NavMesh::cacheFolder() { return cacheFolderSetting(); }

// Files in the cache folder stay. As the list of files read is emptied too, the next build reads
// them again.
void NavMesh::forgetStoredTiles() {
  tileStore().tiles.clear();
  tileStore().loadedInputs.clear();
  tileStore().bytes = 0;
}

bool NavMesh::built() const { return impl_->mesh != nullptr; }

// Obstacles are kept, so their ids stay good across a rebuild. The version goes up so that an end
// point looked up on the old mesh is not reused with its stale polygon.
void NavMesh::clear() {
  impl_->release();
  impl_->dirtyTiles.clear();
  impl_->tilesX = impl_->tilesZ = 0;
  impl_->tileWorld = 0.f;
  ++impl_->version;
  stats_ = {};
  tilesRebuilt_ = 0;
}

bool NavMesh::build(const NavInput& input, const NavBuildSettings& settings) {
  const auto started = std::chrono::steady_clock::now();
  clear();
  settings_ = settings;
  if (input.empty()) {
    logError("Navmesh not built: no geometry");
    return false;
  }
  Impl& m = *impl_;
  // Footprints of obstacles gone since the last build are forgotten.
  m.marks.clear();
  // Footprints given with the input and those of present obstacles are split into the tiles from
  // the start, so enabling such an obstacle later only flips flags.
  auto mark = [&](const NavObstacleShape& shape) {
    if (std::none_of(m.marks.begin(), m.marks.end(), [&](const NavObstacleShape& k) { return sameShape(k, shape); }))
      m.marks.push_back(shape);
  };
  for (const NavObstacleShape& f : input.footprints) mark(f);
  for (const Impl::Obstacle& o : m.obstacles)
    if (o.used) mark(o.shape);

  // The bounds come from the indexed vertices only; a vertex that no triangle uses does not
  // stretch the grid.
  m.lo = Vec3(1e30f);
  m.hi = Vec3(-1e30f);
  for (int i : input.indices) {
    m.lo = glm::min(m.lo, input.vertices[static_cast<std::size_t>(i)]);
    m.hi = glm::max(m.hi, input.vertices[static_cast<std::size_t>(i)]);
  }
  const int tileSize = std::clamp(settings.tileSize, 8, 1024);
  m.tileWorld = static_cast<float>(tileSize) * settings.cellSize;
  // Starts at least one unit below the lowest point, shifted by half a cell. With cells of 0.25
  // and a lowest point of 0 this is (-4 - 0.5) * 0.25 = -1.125. A floor at 0 then lies 4.5 cells
  // up, is rounded to 5 cells or 0.125, and the bias of 0.125 brings it back to 0.
  m.yBase = (std::floor((m.lo.y - 1.f) / settings.cellHeight) - 0.5f) * settings.cellHeight;
  m.bias = 0.5f * settings.cellHeight;
  // An extent of 25 with tiles of 12 needs 3 tiles. The minimum of 1 covers geometry with no width
  // along an axis, such as a single upright wall.
  m.tilesX = std::max(1, static_cast<int>(std::ceil((m.hi.x - m.lo.x) / m.tileWorld)));
  m.tilesZ = std::max(1, static_cast<int>(std::ceil((m.hi.z - m.lo.z) / m.tileWorld)));
  m.inputKey = settingsKey(input.hash(), settings);

  m.verts.clear();
  m.verts.reserve(input.vertices.size() * 3);
  for (const Vec3& v : input.vertices) m.verts.insert(m.verts.end(), {v.x, v.y, v.z});
  m.tris = input.indices;
  const std::size_t ntris = input.indices.size() / 3;
  m.triArea.assign(ntris, RC_NULL_AREA);
  m.buckets.assign(static_cast<std::size_t>(m.tilesX * m.tilesZ), {});
  // A face leans as much as its normal does, so it is walkable when the vertical share of the unit
  // normal is at least this cosine, 0.707 for 45 degrees. Steeper and zero-area triangles are
  // marked unwalkable but stay in the input, where steep ones still act as walls.
  const float cosSlope = std::cos(glm::radians(settings.agentMaxSlope));
  // The border of voxelise() in world units. With a radius of 0.5 and cells of 0.25 it is 1.25: in
  // tiles of 12, a triangle from 10 to 11 reaches up to 12.25 and so is also listed in tile 1,
  // whose border it lies in.
  const float pad = (std::ceil(settings.agentRadius / settings.cellSize - 1e-3f) + 3.f) * settings.cellSize;
  for (std::size_t t = 0; t < ntris; ++t) {
    const Vec3& a = input.vertices[static_cast<std::size_t>(input.indices[t * 3])];
    const Vec3& b = input.vertices[static_cast<std::size_t>(input.indices[t * 3 + 1])];
    const Vec3& c = input.vertices[static_cast<std::size_t>(input.indices[t * 3 + 2])];
    const Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // Either winding: a downward face shares its span with the top of its solid.
    m.triArea[t] = len > 0.f && std::abs(n.y) / len >= cosSlope ? RC_WALKABLE_AREA : RC_NULL_AREA;
    const Vec3 tlo = glm::min(a, glm::min(b, c)) - m.lo;
    const Vec3 thi = glm::max(a, glm::max(b, c)) - m.lo;
    const int x0 = std::max(0, static_cast<int>(std::floor((tlo.x - pad) / m.tileWorld)));
    const int x1 = std::min(m.tilesX - 1, static_cast<int>(std::floor((thi.x + pad) / m.tileWorld)));
    const int z0 = std::max(0, static_cast<int>(std::floor((tlo.z - pad) / m.tileWorld)));
    const int z1 = std::min(m.tilesZ - 1, static_cast<int>(std::floor((thi.z + pad) / m.tileWorld)));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) m.buckets[static_cast<std::size_t>(z * m.tilesX + x)].push_back(static_cast<int>(t));
  }

  const unsigned maxTiles = nextPow2(static_cast<unsigned>(m.tilesX * m.tilesZ));
  // A 32-bit polygon reference holds tile index, polygon index and a salt, for which Detour
  // demands at least 10 bits; that leaves 22 for the two indices. A grid of 3 by 3 is rounded up
  // to 16 tiles or 4 bits, leaving 18 bits or 262144 polygons per tile.
  const unsigned tileBits = std::min(14u, log2Floor(maxTiles));
  dtNavMeshParams nmp{};
  // The same corner from which voxelise() places its tiles; Detour finds the tile of a point by
  // its distance from here.
  std::copy(fp(m.lo), fp(m.lo) + 3, nmp.orig);
  nmp.tileWidth = m.tileWorld;
  nmp.tileHeight = m.tileWorld;
  nmp.maxTiles = static_cast<int>(maxTiles);
  nmp.maxPolys = 1 << (22 - tileBits);
  m.mesh = dtAllocNavMesh();
  m.query = dtAllocNavMeshQuery();
  bool ok = m.mesh && m.query && dtStatusSucceed(m.mesh->init(&nmp)) &&
            dtStatusSucceed(m.query->init(m.mesh, kMaxQueryNodes));
  if (settings.useCache && !cacheFolderSetting().empty() && !tileStore().loadedInputs.count(m.inputKey)) {
    stats_.fromDisk = readCacheFile(m.inputKey);
    std::error_code ec;
    if (!stats_.fromDisk && std::filesystem::exists(cacheFile(m.inputKey), ec))
      logInfo("Navmesh cache file does not read; rebuilding it: ", cacheFile(m.inputKey).string());
    // Noted after reading, because put() may empty the store and this list while the file is read.
    // It is noted after a failure as well, so a missing file is not tried again at each build.
    tileStore().loadedInputs.insert(m.inputKey);
  }
  // Counted after the cache file was read, so its tiles pass as already stored and only freshly
  // voxelised ones make the number grow.
  const std::size_t cachedBefore = tileStore().tiles.size();
  std::vector<std::pair<int, int>> all;
  for (int z = 0; z < m.tilesZ; ++z)
    for (int x = 0; x < m.tilesX; ++x) all.emplace_back(x, z);
  ok = ok && m.buildTiles(settings, all);
  if (!ok) {
    logError("Navmesh not built: Recast failed on a tile");
    clear();
    return false;
  }
  stats_.fromCache = settings.useCache && tileStore().tiles.size() == cachedBefore;
  stats_.fromDisk = stats_.fromDisk && stats_.fromCache;
  // Tiles arrive with their obstacle polygons open, so the flags must be set after building and
  // before the first query.
  m.refreshFlags(settings.agentRadius, settings.agentMaxClimb);
  ++m.version;

  stats_.tilesX = m.tilesX;
  stats_.tilesZ = m.tilesZ;
  const dtNavMesh* cmesh = m.mesh;
  for (int i = 0; i < cmesh->getMaxTiles(); ++i)
    if (const dtMeshTile* t = cmesh->getTile(i); t && t->header) {
      ++stats_.tiles;
      stats_.polygons += t->header->polyCount;
    }
  stats_.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  char ms[32];
  std::snprintf(ms, sizeof ms, "%.1f", stats_.milliseconds);
  logInfo("Navmesh built in ", ms, " ms (", stats_.tilesX, "x", stats_.tilesZ, " tiles, ", stats_.polygons,
          " polygons", stats_.fromDisk ? ", from the cache folder" : stats_.fromCache ? ", from cache" : "", ")");
  if (stats_.polygons == 0) {
    logError("Navmesh has no walkable polygons");
    return false;
  }
  return true;
}

// Applies the obstacle changes gathered since the last query, so many changes in a row cost one
// pass. Tiles come before flags because rebuilt tiles start out open. When only flags have changed
// the tile list is empty and buildTiles has nothing to do.
void NavMesh::flush() {
  Impl& m = *impl_;
  if (!m.mesh) return;
  if (m.dirtyTiles.empty() && !m.flagsDirty) return;
  if (!m.buildTiles(settings_, std::vector<std::pair<int, int>>(m.dirtyTiles.begin(), m.dirtyTiles.end())))
    logError("Navmesh tiles failed to rebuild");
  tilesRebuilt_ += static_cast<int>(m.dirtyTiles.size());
  m.dirtyTiles.clear();
  m.refreshFlags(settings_.agentRadius, settings_.agentMaxClimb);
  ++m.version;
}

// Applies pending changes first, so a caller comparing versions also notices an obstacle that has
// moved since the last query.
std::uint64_t NavMesh::version() {
  flush();
  return impl_->version;
}

// ---------------------------------------------------------------- obstacles

NavMesh::ObstacleId NavMesh::addObstacle(const NavObstacleShape& shape) {
  auto& list = impl_->obstacles;
  auto it = std::find_if(list.begin(), list.end(), [](const Impl::Obstacle& o) { return !o.used; });
  if (it == list.end()) it = list.insert(list.end(), Impl::Obstacle{});
  // Set before moveObstacle, which ignores ids that are not in use.
  it->used = true;
  const auto id = static_cast<ObstacleId>(it - list.begin());
  moveObstacle(id, shape);
  return id;
}

// A footprint seen since the last build only needs new flags; a new one is added to marks and its
// tiles become dirty. The old footprint stays in marks, so once a door has been both open and
// shut, swinging it costs no more voxelising. Unknown ids are ignored.
void NavMesh::moveObstacle(ObstacleId id, const NavObstacleShape& shape) {
  Impl& m = *impl_;
  if (id < 0 || id >= static_cast<int>(m.obstacles.size()) || !m.obstacles[static_cast<std::size_t>(id)].used) return;
  m.obstacles[static_cast<std::size_t>(id)].shape = shape;
  m.flagsDirty = true;
  const bool known = std::any_of(m.marks.begin(), m.marks.end(), [&](const NavObstacleShape& k) { return sameShape(k, shape); });
  if (known) return;
  m.marks.push_back(shape);
  m.tilesUnder(shape, settings_.agentRadius, m.dirtyTiles);
}

// The footprint stays in marks and in the tiles; its polygons are merely reopened, and putting an
// obstacle back in the same place is cheap.
void NavMesh::removeObstacle(ObstacleId id) {
  Impl& m = *impl_;
  if (id < 0 || id >= static_cast<int>(m.obstacles.size())) return;
  m.obstacles[static_cast<std::size_t>(id)] = Impl::Obstacle{};
  m.flagsDirty = true;
}

// ---------------------------------------------------------------- queries

std::optional<NavMesh::Located> NavMesh::locate(const Vec3& position, const Vec3& extents) {
  flush();
  Impl& m = *impl_;
  if (!m.query) return std::nullopt;
  dtPolyRef ref = 0;
  Vec3 nearest(0.f);
  const Vec3 at = m.toMesh(position);
  // The search box reaches `extents` to each side. Finding nothing in it is no failure for Detour,
  // only a reference of 0, so both have to be tested.
  if (dtStatusFailed(m.query->findNearestPoly(fp(at), fp(extents), &m.filter, &ref, fp(nearest))) || !ref)
    return std::nullopt;
  return Located{m.fromMesh(nearest), ref};
}

// A reference carries its tile's salt, so it stops being valid when that tile is replaced. The
// filter makes it invalid too while an obstacle closes the polygon.
bool NavMesh::validPolygon(std::uint64_t polygon) {
  flush();
  return impl_->query && polygon && impl_->query->isValidPolyRef(static_cast<dtPolyRef>(polygon), &impl_->filter);
}

// Moves from `from` towards `to` without leaving the mesh, sliding along walls. `polygon` must be
// the one under `from` and is updated to the one reached; on failure it is unchanged and `from`
// comes back.
Vec3 NavMesh::moveAlongSurface(std::uint64_t& polygon, const Vec3& from, const Vec3& to) {
  flush();
  Impl& m = *impl_;
  if (!m.query) return from;
  dtPolyRef visited[16];
  int nvisited = 0;
  const Vec3 a = m.toMesh(from), b = m.toMesh(to);
  Vec3 result = a;
  if (dtStatusFailed(m.query->moveAlongSurface(static_cast<dtPolyRef>(polygon), fp(a), fp(b), &m.filter,
                                               fp(result), visited, &nvisited, 16)) ||
      nvisited == 0)
    return from;
  polygon = visited[nvisited - 1];
  float h = result.y;
  // Detour moves in the plane and does not follow the ground's height, so the height is fetched
  // from the polygon reached.
  if (dtStatusSucceed(m.query->getPolyHeight(visited[nvisited - 1], fp(result), &h))) result.y = h;
  return m.fromMesh(result);
}

std::optional<Vec3> NavMesh::samplePosition(const Vec3& position, float maxDistance) {
  if (maxDistance <= 0.f) return std::nullopt;
  auto at = locate(position, Vec3(maxDistance));
  // The lookup searches a box, whose corners are up to 1.73 times maxDistance away, so the true
  // distance is checked as well.
  if (!at || glm::length(at->position - position) > maxDistance) return std::nullopt;
  return at->position;
}

bool NavMesh::calculatePath(const Vec3& from, const Vec3& to, NavPath& path) {
  path.clear();
  auto start = locate(from, queryExtents);
  Impl& m = *impl_;
  auto& last = m.lastEnd;
  // The comparison is exact, so only the very same target hits. version() applies pending changes
  // first, and any change of the mesh drops the entry. A lookup that found nothing is remembered
  // like the others.
  if (!last.valid || last.position != to || last.extents != queryExtents || last.version != version()) {
    last.at = locate(to, queryExtents);
    last.valid = true;
    last.position = to;
    last.extents = queryExtents;
    last.version = m.version;
  }
  const std::optional<Located>& end = last.at;
  if (!start || !end) return false;
  const Vec3 a = m.toMesh(start->position), b = m.toMesh(end->position), target = m.toMesh(to);
  dtPolyRef polys[kMaxPathPolys];
  int npolys = 0;
  // When the end cannot be reached Detour still succeeds, with a corridor to the polygon that came
  // closest. The last polygon therefore tells whether the path arrived.
  const dtStatus st = m.query->findPath(static_cast<dtPolyRef>(start->polygon), static_cast<dtPolyRef>(end->polygon),
                                        fp(a), fp(b), &m.filter, polys, &npolys, kMaxPathPolys);
  if (dtStatusFailed(st) || npolys == 0) return false;
  const bool reached = polys[npolys - 1] == static_cast<dtPolyRef>(end->polygon);
  Vec3 goal = b;
  if (!reached) {
    // Cut off: end at the point of the last polygon nearest the target.
    bool over = false;
    m.query->closestPointOnPoly(polys[npolys - 1], fp(target), fp(goal), &over);
  }
  float corners[kMaxCorners * 3];
  int ncorners = 0;
  if (dtStatusFailed(m.query->findStraightPath(fp(a), fp(goal), polys, npolys, corners, nullptr, nullptr, &ncorners,
                                               kMaxCorners)) ||
      ncorners == 0)
    return false;
  path.corners.reserve(static_cast<std::size_t>(ncorners));
  for (int i = 0; i < ncorners; ++i)
    path.corners.push_back(m.fromMesh(Vec3(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2])));
  path.status = reached && !(st & DT_PARTIAL_RESULT) ? NavPath::Complete : NavPath::Partial;
  return true;
}

// A partial path has a length too, up to the point where it ends, so a value does not prove that
// `to` can be reached.
std::optional<float> NavMesh::pathLength(const Vec3& from, const Vec3& to) {
  NavPath path;
  if (!calculatePath(from, to, path)) return std::nullopt;
  return path.length();
}

// Returns true when the way is blocked. A start off the mesh counts as blocked at once, with a
// distance of 0 and no normal from a wall.
bool NavMesh::raycast(const Vec3& from, const Vec3& to, NavHit& hit) {
  hit = NavHit{};
  auto start = locate(from, queryExtents);
  if (!start) {
    hit.position = from;
    hit.hit = true;
    return true;
  }
  Impl& m = *impl_;
  const Vec3 a = m.toMesh(start->position), b = m.toMesh(to);
  float t = 0.f;
  Vec3 normal(0.f);
  dtPolyRef polys[kMaxPathPolys];
  int npolys = 0;
  m.query->raycast(static_cast<dtPolyRef>(start->polygon), fp(a), fp(b), &m.filter, &t, fp(normal), polys, &npolys,
                   kMaxPathPolys);
  hit.hit = t < 1.f;  // FLT_MAX when nothing stopped it
  // t is the share of the way covered: 0.25 on a ray of 8 units stops after 2. The ray ignores
  // height, so that is taken from the last polygon crossed.
  Vec3 end = hit.hit ? a + (b - a) * t : b;
  if (npolys > 0) {
    float h = end.y;
    if (dtStatusSucceed(m.query->getPolyHeight(polys[npolys - 1], fp(end), &h))) end.y = h;
  }
  hit.position = m.fromMesh(end);
  hit.normal = hit.hit ? normal : Vec3(0.f);
  // Measured from the start as snapped to the mesh, which may differ from `from`.
  hit.distance = glm::length(hit.position - start->position);
  return hit.hit;
}

// ---------------------------------------------------------------- agents and overlays

void NavMesh::registerAgent(NavMeshAgent& agent) {
  // Registering twice has no effect. The list holds plain pointers that drawOverlays follows, so
  // an agent must be unregistered before it is destroyed.
  if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
}

void NavMesh::unregisterAgent(NavMeshAgent& agent) {
  agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
}

std::vector<Vec3> NavMesh::edges() {
  flush();
  std::vector<Vec3> out;
  const dtNavMesh* mesh = impl_->mesh;
  if (!mesh) return out;
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh->getTile(i);
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      if (poly.getType() != DT_POLYTYPE_GROUND) continue;
      for (int j = 0; j < poly.vertCount; ++j) {
        // Shared edges once: from the side with the lower polygon index, or a wall edge.
        const unsigned short nei = poly.neis[j];
        // Neighbour indices are stored plus one, with 0 for a wall: in polygon 5 a value of 3
        // means neighbour 2, which has already given this edge. Edges to another tile carry
        // DT_EXT_LINK and come from both sides.
        if (nei != 0 && !(nei & DT_EXT_LINK) && static_cast<int>(nei - 1) < p) continue;
        const float* a = &tile->verts[poly.verts[j] * 3];
        const float* b = &tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3];
        out.push_back(impl_->fromMesh(Vec3(a[0], a[1], a[2])));
        out.push_back(impl_->fromMesh(Vec3(b[0], b[1], b[2])));
      }
    }
  }
  return out;
}

void NavMesh::drawOverlays() {
  DebugDraw* draw = world_.findService<DebugDraw>();
  if (!draw) return;
  if (draw->overlay("navmesh")) {
    const Vec4 color(0.2f, 0.7f, 1.f, 1.f);
    const Vec3 lift(0.f, 0.05f, 0.f);
    const std::vector<Vec3> e = edges();
    // edges() returns the points in pairs, two for each segment. Lifting the lines a little keeps
    // them from flickering in the floor's surface.
    for (std::size_t i = 0; i + 1 < e.size(); i += 2) draw->line(e[i] + lift, e[i + 1] + lift, color);
  }
  if (draw->overlay("paths")) {
    const Vec4 color(1.f, 0.8f, 0.1f, 1.f);
    const Vec3 lift(0.f, 0.1f, 0.f);
    for (NavMeshAgent* a : agents_) {
      const std::vector<Vec3> c = a->remainingCorners();
      for (std::size_t i = 1; i < c.size(); ++i) draw->line(c[i - 1] + lift, c[i] + lift, color);
    }
  }
}

}  // namespace lk
