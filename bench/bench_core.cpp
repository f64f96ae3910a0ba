// Frame costs of the engine core.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "setup/StoredKeys.h"

namespace lk {
namespace {

class Spinner : public Behaviour<Spinner> {
 public:
  void Start() override { startSequence("Blink", Blink()); }
  void Update() override { transform().rotateLocal(kUp, 30.f * world().time().deltaTime); }
  Sequence Blink() {
    for (;;) {
      co_await wait(0.5f);
      ++blinks;
    }
  }
  int blinks = 0;
};

// One frame of a scene with 1,000 objects, each with an updating component and a running
// timed sequence.
void Frame_ThousandObjects(benchmark::State& state) {
  World world;
  for (int i = 0; i < 1000; ++i) world.create("Obj" + std::to_string(i)).add<Spinner>();
  world.step(1.f / 60.f);
  for (auto _ : state) world.step(1.f / 60.f);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(Frame_ThousandObjects)->Unit(benchmark::kMicrosecond);

// A settings screen that writes 15 keys every frame, as the options screen does.
class SettingsScreen : public Behaviour<SettingsScreen> {
 public:
  void Update() override {
    ++frame;
    keys::DiffData.set(frame % 6);
    keys::DorvahGrandpa.set(frame % 3);
    keys::Quality.set(frame % 3);
    keys::Music.set(frame % 2);
    keys::Darker.set(frame % 2);
    keys::Ysmera.set(frame % 2);
    keys::YsmeraMom.set(frame % 2);
    keys::YsmeraChild.set(frame % 2);
    keys::Preset.set(frame % 6);
    keys::Sensitvity.set(0.5f + static_cast<float>(frame % 10) * 0.01f);
    for (int i = 0; i < 5; ++i) keys::SetItemToggle(i, (frame + i) % 2);
  }
  int frame = 0;
};

void Frame_SettingsScreenWrites15Keys(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "lockdown-bench-prefs";
  std::filesystem::remove_all(dir);
  {
    Prefs prefs(dir / "prefs.db");
    Prefs::setCurrent(&prefs);
    World world;
    world.addStageHook(Stage::EndOfFrame, [&](float) { prefs.tick(world.time().unscaledTime); });
    world.create("Options").add<SettingsScreen>();
    world.step(1.f / 60.f);
    std::size_t commits = prefs.commits();
    for (auto _ : state) world.step(1.f / 60.f);
    // Game time runs at 60 frames a second: at most one commit per 60 frames.
    state.counters["disk_commits_per_frame"] =
        static_cast<double>(prefs.commits() - commits) / static_cast<double>(state.iterations());
    Prefs::setCurrent(nullptr);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(Frame_SettingsScreenWrites15Keys)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lk
