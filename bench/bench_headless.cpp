// Headless frame cost with the renderer's components in the scene and without them: the
// renderer works only in the Draw stage of a window, so the two should cost the same.
#include <benchmark/benchmark.h>

#include "platform/core/World.h"
#include "platform/render/SceneKit.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

namespace lk {
namespace {

// A level-sized scene: 600 boxes and 60 lamps, with or without their render components.
void run(benchmark::State& state, bool renderers) {
  World world;
  for (int i = 0; i < 600; ++i) {
    Vec3 at(static_cast<float>(i % 30) * 3.f, 1.f, static_cast<float>(i / 30) * 3.f);
    if (renderers) addBox(world, nullptr, "Box", at, Vec3(1.f), MaterialKind::Concrete);
    else world.create("Box").transform().setPosition(at);
  }
  for (int i = 0; i < 60; ++i) {
    Vec3 at(static_cast<float>(i % 10) * 9.f, 2.8f, static_cast<float>(i / 10) * 9.f);
    if (renderers) addPointLight(world, nullptr, "Lamp", at, Vec4(1.f), 1.f, 6.f);
    else world.create("Lamp").transform().setPosition(at);
  }
  world.step(1.f / 60.f);
  for (auto _ : state) world.step(1.f / 60.f);
  state.counters["objects"] = static_cast<double>(world.objects().size());
}

void HeadlessFrame_WithRenderers(benchmark::State& state) { run(state, true); }
void HeadlessFrame_WithoutRenderers(benchmark::State& state) { run(state, false); }
BENCHMARK(HeadlessFrame_WithRenderers)->Unit(benchmark::kMicrosecond);
BENCHMARK(HeadlessFrame_WithoutRenderers)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lk
