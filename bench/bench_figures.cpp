// Six enemies in one 1280x720 frame (on the software renderer under Xvfb, the reference
// machine), in a bare room and in the facility: the sculpted, skinned figures against the box
// figures they replaced, which the game still builds when a figure's file cannot be read.
// The goal: the facility's frame within 20 % of the boxes'. Run with
// --benchmark_repetitions=5 for medians over runs.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "enemies/brain/FigureKit.h"
#include "enemies/child/ChildFigure.h"
#include "enemies/dorvah/DorvahFigure.h"
#include "enemies/grandpa/GrandpaFigure.h"
#include "enemies/nosferatu/NosferatuFigure.h"
#include "enemies/pellira/PelliraFigure.h"
#include "enemies/ysmera/YsmeraFigure.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneKit.h"
#include "platform/window/Window.h"
#include "scenes/Scenes.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// A dark room: a floor, a wall, a ceiling lamp, the player's torch; six figures in a row 4 to
// 10 m ahead.
void lineUp(lk::World& world, const lk::Vec3& origin, const lk::Vec3& ahead) {
  using namespace lk;
  const Vec3 side = glm::normalize(glm::cross(kUp, ahead));
  for (int i = 0; i < 6; ++i) {
    Object& spot = world.create("Enemy" + std::to_string(i));
    spot.transform().setPosition(origin + ahead * (4.f + static_cast<float>(i)) + side * (-1.5f + 0.6f * static_cast<float>(i)));
    spot.transform().setRotation(lookRotation(-ahead));
    switch (i) {
      case 0: buildDorvahFigure(world, spot); break;
      case 1: buildGrandpaFigure(world, spot); break;
      case 2: buildNosferatuFigure(world, spot); break;
      case 3: buildPelliraFigure(world, spot); break;
      case 4: buildYsmeraFigure(world, spot); break;
      default: buildChildFigure(world, spot); break;
    }
  }
}

void lineUpBefore(lk::World& world, lk::Camera& cam) {
  lk::Vec3 ahead = cam.transform().forward();
  ahead.y = 0.f;
  lk::Vec3 feet = cam.transform().position();
  feet.y -= 1.7f;
  lineUp(world, feet, glm::normalize(ahead));
}

void buildLineUp(lk::World& world) {
  using namespace lk;
  world.service<RenderSettings>().ambientLight = Vec4(0.05f, 0.05f, 0.06f, 1.f);
  addBox(world, nullptr, "Floor", Vec3(0.f, -0.05f, 8.f), Vec3(14.f, 0.1f, 20.f), MaterialKind::Concrete);
  addBox(world, nullptr, "Wall", Vec3(0.f, 1.5f, 15.f), Vec3(14.f, 3.f, 0.2f), MaterialKind::PaintedWall);
  addCeilingLamp(world, nullptr, "Lamp", Vec3(0.f, 3.f, 8.f), Vec4(1.f, 0.85f, 0.6f, 1.f));
  Camera& cam = addCamera(world, nullptr, "Eye", Vec3(0.f, 1.7f, 0.f), eulerDegrees(6.f, 0.f, 0.f), 60.f);
  addSpotLight(world, &cam.object(), "Torch", Vec3(0.25f, -0.2f, 0.f), Quat(1.f, 0.f, 0.f, 0.f), Vec4(1.f, 0.95f, 0.85f, 1.f), 1.3f, 60.f, 44.f);
  lineUp(world, Vec3(0.f), kForward);
}

// One world of the six, built as the game builds it: with the figures' files, or (`boxes`)
// without them, when the game falls back on the box figures.
struct LineUpWorld {
  lk::World world;
  lk::Renderer* renderer = nullptr;
  std::string error;

  LineUpWorld(bool boxes, bool facility) {
    if (boxes) world.service<lk::FigureLibrary>().folder = "/nonexistent-lockdown-figures";
    if (facility) {
      // The facility from the wake-up point, the six in the corridor ahead.
      lk::buildGameScene(world);
      world.step(1.f / 60.f);
      lk::Camera* cam = lk::Camera::main(world);
      if (!cam) {
        error = "the game scene has no main camera";
        return;
      }
      lineUpBefore(world, *cam);
    } else {
      buildLineUp(world);
    }
    world.step(1.f / 60.f);
    renderer = &world.service<lk::Renderer>();
    frame();  // the first frame builds programs, textures and meshes
  }
  ~LineUpWorld() {
    if (renderer) renderer->releaseGpu();
  }

  void frame() {
    world.step(1.f / 60.f);
    renderer->render(kWidth, kHeight);
    glFinish();
  }
};

double seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0.;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// The same frame both ways, turn about in one loop, so the shared machine's load falls on both
// alike. Reported: each frame's median (ms, wall clock) and the sculpted one's excess over the
// boxes (%), beside the goal; "work" is the CPU time of all threads (the software renderer's
// too), which a loaded machine disturbs less than the wall clock.
void BM_SixEnemiesFrame(benchmark::State& state) {
  const bool facility = state.range(0) != 0;
  std::string error;
  auto gl = lk::OffscreenGl::create(kWidth, kHeight, &error);
  if (!gl) {
    state.SkipWithError(error.c_str());
    return;
  }
  LineUpWorld boxes(true, facility), figures(false, facility);
  if (!boxes.error.empty() || !figures.error.empty()) {
    state.SkipWithError((boxes.error + figures.error).c_str());
    return;
  }
  std::vector<double> wall[2], work[2], mainT[2];
  LineUpWorld* pair[2] = {&boxes, &figures};
  bool flip = false;
  for (auto _ : state) {
    double total = 0.;
    for (int k = 0; k < 2; ++k) {
      const int which = flip ? 1 - k : k;
      const double w0 = seconds(CLOCK_MONOTONIC), c0 = seconds(CLOCK_PROCESS_CPUTIME_ID), t0 = seconds(CLOCK_THREAD_CPUTIME_ID);
      pair[which]->frame();
      const double w = seconds(CLOCK_MONOTONIC) - w0;
      work[which].push_back((seconds(CLOCK_PROCESS_CPUTIME_ID) - c0) * 1e3);
      wall[which].push_back(w * 1e3);
      mainT[which].push_back((seconds(CLOCK_THREAD_CPUTIME_ID) - t0) * 1e3);
      total += w;
    }
    flip = !flip;
    state.SetIterationTime(total);
  }
  const double boxMs = median(wall[0]), figureMs = median(wall[1]);
  state.counters["boxes_ms"] = boxMs;
  state.counters["figures_ms"] = figureMs;
  state.counters["over_%"] = boxMs > 0. ? (figureMs / boxMs - 1.) * 100. : 0.;
  const double boxWork = median(work[0]), figureWork = median(work[1]);
  state.counters["work_over_%"] = boxWork > 0. ? (figureWork / boxWork - 1.) * 100. : 0.;
  // The calling thread alone: what the software renderer cannot spread over its threads.
  state.counters["main_boxes_ms"] = median(mainT[0]);
  state.counters["main_figures_ms"] = median(mainT[1]);
  state.counters["draws"] = figures.renderer->lastStats().drawCalls;
  double load = 0.;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = 0.;
    std::fclose(f);
  }
  state.counters["load"] = load;
  state.SetLabel("goal: over_% <= 20");
}
BENCHMARK(BM_SixEnemiesFrame)->Arg(0)->Arg(1)->ArgName("facility")->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.);

}  // namespace
