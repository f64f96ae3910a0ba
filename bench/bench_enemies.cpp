// The Dorvah enemy in the game scene: the cost of one whole frame while she chases the player
// through the facility (a path to him planned every frame), against one while she patrols.
#include <benchmark/benchmark.h>

#include "enemies/dorvah/DorvahAI.h"
#include "enemies/brain/EnemyEyes.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/prefs/Prefs.h"
#include "player/MovementController.h"
#include "scenes/Scenes.h"
#include "setup/StoredKeys.h"

namespace lk {
namespace {

constexpr float kFrame = 1.f / 60.f;

struct Game {
  Prefs prefs;
  World world;
  DorvahAI* dorvah = nullptr;
  Object* player = nullptr;
  Game() {
    Log::setEcho(false);
    Prefs::setCurrent(&prefs);
    keys::installKeyTypes();
    registerScenes(world);
    world.service<AudioMixer>().keepMix = false;  // as the headless game runs
    world.loadScene(kGameScene);
    world.applyPendingSceneLoad();
    for (int i = 0; i < 60; ++i) world.step(kFrame);  // past the first reset
    dorvah = world.findPath("DorvahParent")->get<DorvahAI>();
    player = world.findPath("Player");
  }
  ~Game() { Prefs::setCurrent(nullptr); }
};

void DorvahFrame_Chasing(benchmark::State& state) {
  Game g;
  // She sees him wherever he is, and can never catch him: the chase never ends.
  EnemyEyes* eyes = g.world.findPath("DorvahParent")->getInChildren<DorvahEyes>(true);
  eyes->setEnabled(false);
  eyes->Visible = true;
  g.player->get<MovementController>()->PlayerCanGetHit = false;
  // He jumps between two far corners of her floor so that she keeps running.
  Object* points = g.world.findPath("DorvahPoints");
  const Vec3 corners[2] = {points->child("Spawn1")->transform().position(),
                           points->child("Spawn3")->transform().position()};
  int frame = 0;
  double path = 0;
  for (auto _ : state) {
    if (frame++ % 600 == 0) g.player->transform().setPosition(corners[(frame / 600) % 2] + Vec3(0.f, 1.02f, 0.f));
    g.world.step(kFrame);
    path += g.dorvah->remaining;
  }
  if (!g.dorvah->chasing) state.SkipWithError("she stopped chasing");
  state.counters["mean_path_m"] = benchmark::Counter(path, benchmark::Counter::kAvgIterations);
  // Game seconds played a second of the main thread's time.
  state.counters["game_s_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrame, benchmark::Counter::kIsRate);
  state.SetLabel("goal: 80 us a frame, 200 game seconds a second");
}
BENCHMARK(DorvahFrame_Chasing)->Unit(benchmark::kMicrosecond);

void DorvahFrame_Patrolling(benchmark::State& state) {
  Game g;
  g.world.findPath("DorvahParent")->getInChildren<DorvahEyes>(true)->setEnabled(false);
  for (auto _ : state) g.world.step(kFrame);
  if (g.dorvah->chasing) state.SkipWithError("she started a chase");
}
BENCHMARK(DorvahFrame_Patrolling)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lk
