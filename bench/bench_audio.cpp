// Audio costs: start-up synthesis of the built-in clips, the lazy music loops, and mixing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace {

// Every eager clip: what the main thread pays (the clips are made in the background), and
// the time until the last is made.
void startupSynthesis(benchmark::State& state, bool untilMade) {
  for (auto _ : state) {
    auto lib = lk::ClipLibrary::withBuiltins();
    if (untilMade) lib->finish();
    benchmark::DoNotOptimize(lib.get());
    state.PauseTiming();
    lib.reset();  // joins what is left
    state.ResumeTiming();
  }
  state.SetLabel(untilMade ? "every clip made, on every core" : "goal: the main thread does not wait");
}
void BM_StartupSynthesis_MainThread(benchmark::State& state) { startupSynthesis(state, false); }
void BM_StartupSynthesis_UntilMade(benchmark::State& state) { startupSynthesis(state, true); }
BENCHMARK(BM_StartupSynthesis_MainThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartupSynthesis_UntilMade)->Unit(benchmark::kMillisecond)->UseRealTime();

// One music loop, made on first request.
void BM_MusicLoopSynthesis(benchmark::State& state) {
  const char* names[] = {"MusicAmbient", "MusicChase", "MusicChaseLayer", "MusicMenu"};
  const char* name = names[state.range(0)];
  for (auto _ : state) {
    state.PauseTiming();
    auto fresh = std::make_unique<lk::ClipLibrary>();
    lk::registerBuiltinClips(*fresh);  // recipes only: nothing made yet
    state.ResumeTiming();
    fresh->clip(name)->wait();
  }
  state.SetLabel(name);
}
BENCHMARK(BM_MusicLoopSynthesis)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The three game-scene loops prepared together while the scene loads.
void BM_PrepareGameMusic(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto fresh = std::make_unique<lk::ClipLibrary>();
    lk::registerBuiltinClips(*fresh);
    state.ResumeTiming();
    fresh->prepare({"MusicAmbient", "MusicChase", "MusicChaseLayer"});
    fresh->finish();
  }
}
BENCHMARK(BM_PrepareGameMusic)->Unit(benchmark::kMillisecond)->UseRealTime();

// One second of output with 32 sources playing: half 3D with distance and pan, half 2D,
// a mix of mono 44.1 kHz effects (resampled to 48 kHz) and stereo music.
void BM_Mix32SourcesOneSecond(benchmark::State& state) {
  lk::World w;
  auto& mixer = w.service<lk::AudioMixer>();
  lk::Object& ear = w.create("Camera");
  ear.add<lk::AudioListener>();
  const char* clips[] = {"GeneratorHum", "GasHiss", "Static", "Heartbeat", "MusicAmbient", "Alarm", "FallWind", "Sparks"};
  for (int i = 0; i < 32; ++i) {
    lk::Object& o = w.create("Source" + std::to_string(i));
    o.transform().setPosition(lk::Vec3(static_cast<float>(i % 7) - 3.f, 0.f, static_cast<float>(i)));
    auto& s = o.add<lk::AudioSource>(mixer.clip(clips[i % 8]));
    s.loop = true;
    s.spatialBlend = i % 2 == 0 ? 1.f : 0.f;
    s.volume = 0.5f;
    s.play();
  }
  std::vector<float> out(static_cast<std::size_t>(lk::AudioMixer::kSampleRate) * 2);
  for (auto _ : state) {
    // In frame-sized blocks, as the Audio stage mixes it.
    for (int block = 0; block < 60; ++block) mixer.mix(out.data() + block * 1600, 800);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = mixer.activeVoices();
}
BENCHMARK(BM_Mix32SourcesOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace
