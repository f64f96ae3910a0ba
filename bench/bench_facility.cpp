// Facility costs: reading the plans, building the whole scene part (structure, doors, props,
// lamps, colliders) with its navmesh, and walking the puzzle chain.
#include <benchmark/benchmark.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "facility/plan/FacilityBuilder.h"
#include "facility/plan/FacilityChain.h"

namespace lk {
namespace {

const FacilityPlan& plan() {
  static FacilityPlan p;
  static bool ok = [] {
    std::string error;
    bool loaded = loadFacilityPlan(facilityAssetDir(), p, error);
    if (!loaded) logError(error);
    return loaded;
  }();
  (void)ok;
  return p;
}

void BM_LoadFacilityPlan(benchmark::State& state) {
  for (auto _ : state) {
    FacilityPlan p;
    std::string error;
    benchmark::DoNotOptimize(loadFacilityPlan(facilityAssetDir(), p, error));
  }
}
BENCHMARK(BM_LoadFacilityPlan)->Unit(benchmark::kMillisecond);

// A scene load: everything, the navmesh voxelised from scratch (arg 0) or from the cache of an
// earlier load of the same facility in this process (arg 1).
void BM_BuildFacility(benchmark::State& state) {
  Log::setEcho(false);
  FacilityBuildOptions options;
  options.nav.useCache = state.range(0) != 0;
  for (auto _ : state) {
    World world;
    buildFacility(world, plan(), options);
    benchmark::DoNotOptimize(world.objects().size());
  }
  Log::setEcho(true);
}
BENCHMARK(BM_BuildFacility)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BuildFacilityWithoutNavMesh(benchmark::State& state) {
  Log::setEcho(false);
  FacilityBuildOptions options;
  options.navMesh = false;
  for (auto _ : state) {
    World world;
    buildFacility(world, plan(), options);
    benchmark::DoNotOptimize(world.objects().size());
  }
  Log::setEcho(true);
}
BENCHMARK(BM_BuildFacilityWithoutNavMesh)->Unit(benchmark::kMillisecond);

void BM_WalkPuzzleChain(benchmark::State& state) {
  ChainOptions o;
  o.extremeLocks = o.rovedorLocks = o.padlockOnGrandpa = true;
  for (auto _ : state) benchmark::DoNotOptimize(walkChain(plan(), o).flags.size());
}
BENCHMARK(BM_WalkPuzzleChain)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lk
