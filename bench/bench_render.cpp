// One frame of the render demo scene and of the facility at 1280x720 (on the software renderer under Xvfb, the
// reference machine), at each quality level; and the frustum test alone, headless.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/DemoScene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/window/Window.h"
#include "scenes/Scenes.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// Renders `build`'s scene at the benchmark's quality level.
template <typename Build>
void renderFrames(benchmark::State& state, Build build) {
  std::string error;
  auto gl = lk::OffscreenGl::create(kWidth, kHeight, &error);
  if (!gl) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    lk::World world;
    build(world);
    world.service<lk::QualitySettings>().setQualityLevel(static_cast<int>(state.range(0)));
    lk::Renderer& renderer = world.service<lk::Renderer>();
    renderer.render(kWidth, kHeight);  // first frame builds programs, textures and meshes
    glFinish();
    for (auto _ : state) {
      renderer.render(kWidth, kHeight);
      glFinish();
    }
    state.counters["draws"] = renderer.lastStats().drawCalls;
    state.counters["culled"] = renderer.lastStats().culled;
    renderer.releaseGpu();
  }
}

void BM_RenderDemoFrame(benchmark::State& state) { renderFrames(state, lk::buildRenderDemo); }
BENCHMARK(BM_RenderDemoFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The game scene: the facility seen from the wake-up point.
void BM_RenderFacilityFrame(benchmark::State& state) {
  renderFrames(state, [](lk::World& world) {
    lk::buildGameScene(world);
    world.step(1.f / 60.f);
  });
}
BENCHMARK(BM_RenderFacilityFrame)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrustumTestDemoScene(benchmark::State& state) {
  lk::World world;
  lk::buildRenderDemo(world);
  lk::Camera* cam = lk::Camera::main(world);
  auto renderers = world.findObjectsOfType<lk::MeshRenderer>();
  for (auto _ : state) {
    lk::FrustumPlanes planes = cam->frustumPlanes();
    int visible = 0;
    for (lk::MeshRenderer* r : renderers) visible += lk::testPlanesAABB(planes, r->bounds()) ? 1 : 0;
    benchmark::DoNotOptimize(visible);
  }
  state.counters["renderers"] = static_cast<double>(renderers.size());
}
BENCHMARK(BM_FrustumTestDemoScene)->Unit(benchmark::kMicrosecond);

}  // namespace
