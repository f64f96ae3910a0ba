// Navmesh costs on a test level the size of the facility: 100 m x 60 m, three floors at
// y 0, 5 and 10, each a corridor with rooms on both sides and doorways into the corridor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"

namespace lk {
namespace {

constexpr float kWidth = 100.f, kDepth = 60.f, kWallHeight = 2.8f, kWall = 0.2f;
constexpr float kCorridorFrom = 28.f, kCorridorTo = 32.f, kRoomWidth = 10.f, kDoor = 1.2f;

// A wall along x (z fixed) from x0 to x1 with doorways centred at `doors`.
void wallAlongX(NavInput& in, float y, float z, float x0, float x1, const std::vector<float>& doors) {
  float from = x0;
  for (float d : doors) {
    in.addBox(Vec3(from, y, z - kWall / 2), Vec3(d - kDoor / 2, y + kWallHeight, z + kWall / 2));
    from = d + kDoor / 2;
  }
  in.addBox(Vec3(from, y, z - kWall / 2), Vec3(x1, y + kWallHeight, z + kWall / 2));
}

NavInput level() {
  NavInput in;
  for (float y : {0.f, 5.f, 10.f}) {
    in.addBox(Vec3(0, y - 0.2f, 0), Vec3(kWidth, y, kDepth));
    // Outer walls.
    in.addBox(Vec3(0, y, 0), Vec3(kWidth, y + kWallHeight, kWall));
    in.addBox(Vec3(0, y, kDepth - kWall), Vec3(kWidth, y + kWallHeight, kDepth));
    in.addBox(Vec3(0, y, 0), Vec3(kWall, y + kWallHeight, kDepth));
    in.addBox(Vec3(kWidth - kWall, y, 0), Vec3(kWidth, y + kWallHeight, kDepth));
    // Corridor walls with a door into every room, rooms split by walls across.
    std::vector<float> doors;
    for (float x = kRoomWidth / 2; x < kWidth; x += kRoomWidth) doors.push_back(x);
    wallAlongX(in, y, kCorridorFrom, 0, kWidth, doors);
    wallAlongX(in, y, kCorridorTo, 0, kWidth, doors);
    for (float x = kRoomWidth; x < kWidth; x += kRoomWidth) {
      in.addBox(Vec3(x - kWall / 2, y, 0), Vec3(x + kWall / 2, y + kWallHeight, kCorridorFrom));
      in.addBox(Vec3(x - kWall / 2, y, kCorridorTo), Vec3(x + kWall / 2, y + kWallHeight, kDepth));
      // Some furniture: a table in each room.
      in.addBox(Vec3(x - 6, y, 10), Vec3(x - 4, y + 0.8f, 11));
      in.addBox(Vec3(x - 6, y, 48), Vec3(x - 4, y + 0.8f, 49));
    }
  }
  return in;
}

const NavInput& testLevel() {
  static const NavInput in = level();
  return in;
}

struct Quiet {
  Quiet() { Log::setEcho(false); }
} quiet;

// A cold build, tiles on every core, beside the old path: one tile after another.
void buildNavmesh(benchmark::State& state, bool parallel) {
  NavBuildSettings s;
  s.useCache = false;
  s.parallel = parallel;
  World w;
  NavMesh& mesh = w.service<NavMesh>();
  for (auto _ : state) benchmark::DoNotOptimize(mesh.build(testLevel(), s));
  state.counters["tiles"] = mesh.lastBuild().tiles;
  state.counters["polygons"] = mesh.lastBuild().polygons;
  state.counters["triangles"] = static_cast<double>(testLevel().indices.size() / 3);
  state.SetLabel(parallel ? "goal: the scene's whole load <= 150 ms cold" : "old: serial");
}
void BM_BuildNavmesh(benchmark::State& state) { buildNavmesh(state, true); }
void BM_BuildNavmesh_OldSerial(benchmark::State& state) { buildNavmesh(state, false); }
BENCHMARK(BM_BuildNavmesh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildNavmesh_OldSerial)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuildNavmeshFromCache(benchmark::State& state) {
  World w;
  NavMesh& mesh = w.service<NavMesh>();
  mesh.build(testLevel());
  for (auto _ : state) benchmark::DoNotOptimize(mesh.build(testLevel()));
  state.counters["fromCache"] = mesh.lastBuild().fromCache;
}
BENCHMARK(BM_BuildNavmeshFromCache)->Unit(benchmark::kMillisecond);

std::vector<std::pair<Vec3, Vec3>> endpoints(bool sameFloor) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(1.f, kWidth - 1.f), z(1.f, kDepth - 1.f);
  std::uniform_int_distribution<int> floor(0, 2);
  std::vector<std::pair<Vec3, Vec3>> out;
  for (int i = 0; i < 100; ++i) {
    const float y0 = 5.f * static_cast<float>(floor(rng));
    const float y1 = sameFloor ? y0 : 5.f * static_cast<float>(floor(rng));
    out.emplace_back(Vec3(x(rng), y0, z(rng)), Vec3(x(rng), y1, z(rng)));
  }
  return out;
}

void pathQueries(benchmark::State& state, bool sameFloor) {
  World w;
  NavMesh& mesh = w.service<NavMesh>();
  mesh.build(testLevel());
  const auto pairs = endpoints(sameFloor);
  NavPath path;
  int complete = 0, found = 0;
  double length = 0;
  for (auto _ : state) {
    complete = found = 0;
    length = 0;
    for (const auto& [a, b] : pairs) {
      if (mesh.calculatePath(a, b, path)) {
        ++found;
        complete += path.status == NavPath::Complete;
        length += path.length();
      }
    }
  }
  state.counters["found"] = found;
  state.counters["complete"] = complete;
  state.counters["meanLength"] = found ? length / found : 0;
}

// 100 paths between random points of one floor: the enemies' everyday query.
void BM_100PathQueriesSameFloor(benchmark::State& state) { pathQueries(state, true); }
BENCHMARK(BM_100PathQueriesSameFloor)->Unit(benchmark::kMicrosecond);

// 100 paths between random floors: two in three are cut off (partial), the slow case.
void BM_100PathQueriesAnyFloor(benchmark::State& state) { pathQueries(state, false); }
BENCHMARK(BM_100PathQueriesAnyFloor)->Unit(benchmark::kMicrosecond);

// Switching a door obstacle whose footprint the mesh already knows: flags only.
void BM_DoorToggle(benchmark::State& state) {
  World w;
  NavMesh& mesh = w.service<NavMesh>();
  mesh.build(testLevel());
  Object& door = w.create("DoorParent");
  door.transform().setPosition(Vec3(kRoomWidth * 2.5f, 1.f, kCorridorFrom));
  NavMeshObstacle& obstacle = door.add<NavMeshObstacle>();
  obstacle.size = Vec3(kDoor, 2.f, 0.1f);
  mesh.version();  // first footprint: its tiles rebuilt once
  NavPath path;
  for (auto _ : state) {
    obstacle.setEnabled(!obstacle.enabled());
    benchmark::DoNotOptimize(mesh.calculatePath(Vec3(25, 0, 20), Vec3(25, 0, 30), path));
  }
}
BENCHMARK(BM_DoorToggle)->Unit(benchmark::kMicrosecond);

// A door footprint not seen before: the tiles under it are voxelised again.
void BM_NewObstacleFootprint(benchmark::State& state) {
  NavBuildSettings s;
  s.useCache = false;
  World w;
  NavMesh& mesh = w.service<NavMesh>();
  mesh.build(testLevel(), s);
  Object& door = w.create("DoorParent");
  NavMeshObstacle& obstacle = door.add<NavMeshObstacle>();
  obstacle.size = Vec3(kDoor, 2.f, 0.1f);
  float x = 5.f;
  for (auto _ : state) {
    x += 0.01f;
    door.transform().setPosition(Vec3(x, 1.f, kCorridorFrom));
    obstacle.setEnabled(false);
    obstacle.setEnabled(true);
    benchmark::DoNotOptimize(mesh.version());
  }
}
BENCHMARK(BM_NewObstacleFootprint)->Unit(benchmark::kMillisecond);

// A frame with N agents chasing a target that moves every frame (a re-plan each): six spots
// of the ground floor, each holding N / 6 agents a few centimetres apart, so 60 do ten times
// the path work of 6. The cost grows linearly: 60 cost at most 10 times 6.
void BM_ChasingAgentsFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  World w;
  NavMesh& mesh = w.service<NavMesh>();
  mesh.build(testLevel());
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < count; ++i) {
    Object& o = w.create("Enemy");
    o.transform().setPosition(Vec3(5.f + 15.f * static_cast<float>(i % 6), 0.f, 5.f + 0.05f * static_cast<float>(i / 6)));
    agents.push_back(&o.add<NavMeshAgent>());
  }
  float t = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    t += 1.f / 60.f;
    const Vec3 player(50.f + 40.f * std::sin(t * 0.3f), 0.f, 30.f);
    for (NavMeshAgent* a : agents) a->setDestination(player);
    w.step(1.f / 60.f);
  }
  const double frameUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                         static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["per_agent_us"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // The 6 run first: the 60 are told as a multiple of them, the figure the goal is about.
  static double sixUs = 0;
  if (count == 6) sixUs = frameUs;
  else if (sixUs > 0) state.counters["times_6"] = frameUs / sixUs;
  state.SetLabel("goal: 60 agents cost at most 10 times 6");
}
BENCHMARK(BM_ChasingAgentsFrame)->Arg(6)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lk
