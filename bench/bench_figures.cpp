// Six enemies in one 1280x720 frame (on the software renderer under Xvfb, the reference
// machine), in a bare room and in the facility: the sculpted, skinned figures against the box
// figures they replaced, which the game still builds when a figure's file cannot be read.
// The goal: the facility's frame within 20 % of the boxes'.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <string>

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

void BM_SixEnemiesFrame(benchmark::State& state) {
  const bool sculpted = state.range(0) != 0;
  std::string error;
  auto gl = lk::OffscreenGl::create(kWidth, kHeight, &error);
  if (!gl) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    lk::World world;
    // The box figures are what the game builds without the files.
    if (!sculpted) world.service<lk::FigureLibrary>().folder = "/nonexistent-lockdown-figures";
    if (state.range(1)) {
      // The facility from the wake-up point, the six in the corridor ahead.
      lk::buildGameScene(world);
      world.step(1.f / 60.f);
      lk::Camera* cam = lk::Camera::main(world);
      if (!cam) {
        state.SkipWithError("the game scene has no main camera");
        return;
      }
      lineUpBefore(world, *cam);
    } else {
      buildLineUp(world);
    }
    world.step(1.f / 60.f);
    lk::Renderer& renderer = world.service<lk::Renderer>();
    renderer.render(kWidth, kHeight);  // first frame builds programs, textures and meshes
    glFinish();
    for (auto _ : state) {
      world.step(1.f / 60.f);
      renderer.render(kWidth, kHeight);
      glFinish();
    }
    state.counters["draws"] = renderer.lastStats().drawCalls;
    renderer.releaseGpu();
  }
  state.SetLabel(sculpted ? "goal: within 20 % of the boxes" : "old: box figures");
}
BENCHMARK(BM_SixEnemiesFrame)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"sculpted", "facility"})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
