// Heap allocations in a steady frame of the game scene, counted by replacing the global
// operator new of this program: the goal is none (each one is a lock and a cache miss, and
// hundreds a frame were a tenth of the frame). A figure above the goal fails the benchmark.
// LK_ALLOC_TRACE=1 prints the stack of every counted allocation (addr2line names the frames).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>
#include <cstdlib>
#include <new>
#include <string>
#include <execinfo.h>
#include <unistd.h>

#include "enemies/brain/EnemyEyes.h"
#include "enemies/dorvah/DorvahAI.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "player/MovementController.h"
#include "scenes/Scenes.h"
#include "setup/StoredKeys.h"

namespace {

// Only the thread that steps the world counts: the clip makers allocate on their own.
thread_local bool counting = false;
thread_local long allocations = 0;

bool tracing = std::getenv("LK_ALLOC_TRACE") != nullptr;
void* allocate(std::size_t n) {
  if (counting) {
    ++allocations;
    if (tracing) {
      counting = false;
      void* frames[24];
      const int depth = backtrace(frames, 24);
      write(2, "ALLOC\n", 6);
      backtrace_symbols_fd(frames, depth, 2);
      counting = true;
    }
  }
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return operator new(n, std::nothrow); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace lk {
namespace {

constexpr float kFrame = 1.f / 60.f;
bool failed = false;  // a figure above its goal: the program exits 1

struct Game {
  Prefs prefs;
  World world;
  Game() {
    Log::setEcho(false);
    Prefs::setCurrent(&prefs);
    keys::installKeyTypes();
    registerScenes(world);
    world.service<AudioMixer>().keepMix = false;  // as the headless game runs
    world.loadScene(kGameScene);
    world.applyPendingSceneLoad();
    for (int i = 0; i < 120; ++i) world.step(kFrame);  // past the first reset and the first patrol
  }
  ~Game() { Prefs::setCurrent(nullptr); }
};

// Counts the allocations of each frame. A steady frame (nothing starting: no door opened by a
// hunter, no new destination, no new contact) must allocate nothing: the benchmark fails when
// the median frame allocates or more than two frames in a hundred do (those are the events).
void countFrames(benchmark::State& state, Game& g) {
  std::vector<long> perFrame;
  perFrame.reserve(static_cast<std::size_t>(state.max_iterations));
  for (auto _ : state) {
    allocations = 0;
    counting = true;
    g.world.step(kFrame);
    counting = false;
    perFrame.push_back(allocations);
  }
  long total = 0, worst = 0, allocating = 0;
  for (long n : perFrame) {
    total += n;
    worst = std::max(worst, n);
    allocating += n > 0 ? 1 : 0;
  }
  std::sort(perFrame.begin(), perFrame.end());
  const long median = perFrame.empty() ? 0 : perFrame[perFrame.size() / 2];
  const double frames = static_cast<double>(perFrame.size());
  state.counters["allocations_per_frame"] = static_cast<double>(total) / frames;
  state.counters["frames_allocating_pct"] = 100.0 * static_cast<double>(allocating) / frames;
  state.counters["median_frame"] = static_cast<double>(median);
  state.counters["worst_frame"] = static_cast<double>(worst);
  state.SetLabel("goal: 0 in a steady frame (median 0, at most 2% of frames allocate)");
  if (median > 0 || allocating * 50 > static_cast<long>(perFrame.size())) {
    failed = true;
    static std::string why;
    why = "steady frames allocate: " + std::to_string(static_cast<double>(total) / frames) + " a frame, median " +
          std::to_string(median) + ", in " + std::to_string(allocating) + " of " + std::to_string(perFrame.size()) +
          " frames (goal: 0)";
    state.SkipWithError(why.c_str());
  }
}

void Allocations_Patrolling(benchmark::State& state) {
  Game g;
  g.world.findPath("DorvahParent")->getInChildren<DorvahEyes>(true)->setEnabled(false);
  countFrames(state, g);
}
BENCHMARK(Allocations_Patrolling)->Unit(benchmark::kMicrosecond)->Iterations(6000);

void Allocations_Chasing(benchmark::State& state) {
  Game g;
  EnemyEyes* eyes = g.world.findPath("DorvahParent")->getInChildren<DorvahEyes>(true);
  eyes->setEnabled(false);
  eyes->Visible = true;
  g.world.findPath("Player")->get<MovementController>()->PlayerCanGetHit = false;
  countFrames(state, g);
}
BENCHMARK(Allocations_Chasing)->Unit(benchmark::kMicrosecond)->Iterations(6000);

}  // namespace
}  // namespace lk

// Its own main: a figure above the goal makes the program (and scripts/bench) fail.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return lk::failed ? 1 : 0;
}
