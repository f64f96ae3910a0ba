// The player in the game scene: the cost of one frame while the player walks and turns, and how
// fast a 60 s scenario runs headless (game seconds per wall second).
#include <benchmark/benchmark.h>

#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/scenario/ScenarioRunner.h"
#include "scenes/Scenes.h"
#include "setup/StoredKeys.h"

namespace lk {
namespace {

constexpr float kFrame = 1.f / 60.f;

struct Game {
  Prefs prefs;
  World world;
  Game() {
    Log::setEcho(false);
    Prefs::setCurrent(&prefs);
    keys::installKeyTypes();
    registerScenes(world);
  }
  ~Game() { Prefs::setCurrent(nullptr); }
};

void PlayerFrame_GameScene(benchmark::State& state) {
  Game g;
  g.world.loadScene(kGameScene);
  g.world.applyPendingSceneLoad();
  for (int i = 0; i < 270; ++i) g.world.step(kFrame);  // past the opening freeze
  Input& input = g.world.service<Input>();
  input.setKey(Key::W, true);
  for (auto _ : state) {
    input.moveMouse(Vec2(6.f, 0.f));  // walking in a wide circle, never stuck on a wall for long
    g.world.step(kFrame);
  }
  state.counters["objects"] = static_cast<double>(g.world.objects().size());
}
BENCHMARK(PlayerFrame_GameScene)->Unit(benchmark::kMicrosecond);

void Scenario60s_GameScene(benchmark::State& state) {
  registerCoreCommands();
  registerInputCommands();
  for (auto _ : state) {
    Game g;
    std::ostringstream out;
    ScenarioRunner runner(g.world, out);
    runner.load("scene 1\nwait 4.5\nkey W down\nmouse 300 0\nwait 55.5\n", "bench.scn");
    if (runner.run() != 0) state.SkipWithError(out.str().c_str());
  }
  state.counters["game_s_per_wall_s"] = benchmark::Counter(60.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(Scenario60s_GameScene)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace lk
