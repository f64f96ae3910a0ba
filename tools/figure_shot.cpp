// Looks at a figure file the way a player meets it: in a dark corridor, lit by the torch from
// eye height. figure_shot NAME DISTANCE CLIP SECONDS OUT.png (NAME as in assets/figures;
// CLIP and SECONDS pose it, e.g. "walk 0.3"). Needs a display (xvfb-run on a server).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "enemies/brain/FigureKit.h"
#include "platform/anim/Animator.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Png.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneKit.h"
#include "platform/window/Window.h"

// Returns 2 for wrong arguments and 1 when the context, the figure, the clip or the picture fails.
int main(int argc, char** argv) {
  using namespace lk;
  if (argc != 6) {
    std::fprintf(stderr, "usage: figure_shot NAME DISTANCE CLIP SECONDS OUT.png\n");
    return 2;
  }
  const std::string name = argv[1], clip = argv[3], out = argv[5];
  // Text that is not a number reads as 0 here, which puts the figure at the eye or leaves the clip
  // at its start.
  const float distanceAway = std::strtof(argv[2], nullptr), seconds = std::strtof(argv[4], nullptr);
  constexpr int kWidth = 1280, kHeight = 720;
  std::string error;
  // Created before the world and outside its block, so the context is still there when the world
  // is destroyed.
  auto gl = OffscreenGl::create(kWidth, kHeight, &error);
  if (!gl) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  int rc = 0;
  {
    World world;
    world.service<RenderSettings>().ambientLight = Vec4(0.04f, 0.04f, 0.05f, 1.f);
    // The corridor runs from z = -5 to z = 25 with its floor's top at y = 0, so the figure stands
    // on it; a DISTANCE above 25 puts it past the end.
    addBox(world, nullptr, "Floor", Vec3(0.f, -0.05f, 10.f), Vec3(3.f, 0.1f, 30.f), MaterialKind::Concrete);
    addBox(world, nullptr, "Ceiling", Vec3(0.f, 3.05f, 10.f), Vec3(3.f, 0.1f, 30.f), MaterialKind::Concrete);
    addBox(world, nullptr, "WallL", Vec3(-1.5f, 1.5f, 10.f), Vec3(0.1f, 3.f, 30.f), MaterialKind::PaintedWall);
    addBox(world, nullptr, "WallR", Vec3(1.5f, 1.5f, 10.f), Vec3(0.1f, 3.f, 30.f), MaterialKind::PaintedWall);
    // A figure nearer than 4 m gets the steeper tilt: 4 degrees at 3 m, 2 degrees at 4 m.
    Camera& cam = addCamera(world, nullptr, "Eye", Vec3(0.f, 1.7f, 0.f), eulerDegrees(distanceAway < 4.f ? 4.f : 2.f, 0.f, 0.f), 60.f);
    addSpotLight(world, &cam.object(), "Torch", Vec3(0.25f, -0.2f, 0.f), eulerDegrees(-2.f, -3.f, 0.f),
                 Vec4(1.f, 0.95f, 0.85f, 1.f), 1.3f, 60.f, 44.f);
    Object& spot = world.create("Enemy");
    spot.transform().setPosition(Vec3(0.f, 0.f, distanceAway));
    // Turned round to face the camera, which looks along positive z.
    spot.transform().setRotation(eulerDegrees(0.f, 180.f, 0.f));
    FileFigure fig = buildFileFigure(world, spot, name, name);
    if (!fig.root) return 1;
    // A missing clip still gives a picture, of the unposed figure, but the exit code tells of it.
    if (ClipPtr c = fig.clip(clip)) {
      AnimatorController controller;
      controller.state(clip, c);
      Animator& anim = fig.root->add<Animator>();
      anim.setController(std::move(controller));
      // Advances in steps of a sixtieth of a second, as a game would: 0.3 s takes about 18 of
      // them.
      for (float t = 0.f; t < seconds; t += 1.f / 60.f) world.step(1.f / 60.f);
    } else {
      std::fprintf(stderr, "%s: no clip \"%s\"\n", name.c_str(), clip.c_str());
      rc = 1;
    }
    // Runs for both branches, so even an unposed figure has had one step before it is drawn.
    world.step(1.f / 60.f);
    Renderer& renderer = world.service<Renderer>();
    renderer.render(kWidth, kHeight);
    if (!writePng(out, kWidth, kHeight, readPixels(kWidth, kHeight))) rc = 1;
    // Released while the context still exists.
    renderer.releaseGpu();
  }
  return rc;
}
