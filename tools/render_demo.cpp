// Opens the render demo scene in a window, to judge the look:
//   render_demo [--screenshot FILE --seconds S] [--quality 0..2] [--darker] [--walk]
#include <cstdlib>
#include <cstring>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/DemoScene.h"
#include "platform/debug/DebugDraw.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/UiRenderer.h"
#include "platform/window/Window.h"

int main(int argc, char** argv) {
  lk::WindowOptions options;
  int quality = 2;
  bool darker = false, walk = false, console = false, lines = false;
  int view = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool more = i + 1 < argc;
    if (a == "--screenshot" && more) options.screenshotPath = argv[++i];
    else if (a == "--seconds" && more) options.screenshotSeconds = std::strtof(argv[++i], nullptr);
    else if (a == "--quality" && more) quality = std::atoi(argv[++i]);
    else if (a == "--darker") darker = true;
    else if (a == "--walk") walk = true;
    else if (a == "--console") console = true;
    else if (a == "--lines") lines = true;
    else if (a == "--view" && more) view = std::atoi(argv[++i]);
    else if (a == "--fullscreen") options.fullscreen = true;
  }
  lk::World world;
  lk::buildRenderDemo(world);
  world.service<lk::QualitySettings>().setQualityLevel(quality);
  if (darker) {
    auto& rs = world.service<lk::RenderSettings>();
    rs.fogStartDistance = -3.f;
    rs.fogEndDistance = 10.f;
  }
  lk::Object* cam = world.find("MainCamera");
  // A few places to judge the look from: the corridor, the storeroom, the washroom, the figure.
  const lk::Vec3 places[] = {{-0.3f, 1.6f, 1.2f}, {-2.2f, 1.6f, 9.f}, {2.f, 1.6f, 18.f}, {0.f, 1.6f, 14.5f},
                             {0.2f, 1.5f, 4.6f}, {4.2f, 1.6f, 23.f}};
  const float yaws[] = {6.f, -120.f, 60.f, 5.f, 30.f, 170.f};
  const float pitches[] = {8.f, 8.f, 8.f, 8.f, 40.f, 10.f};
  if (cam && view > 0 && view < 6) {
    cam->transform().setPosition(places[view]);
    cam->transform().setRotation(lk::eulerDegrees(pitches[view], yaws[view], 0.f));
  }
  // The UI draws over the scene as the game's will: started with the context, fed events
  // first, drawn as an overlay, shut down before the context goes.
  lk::UiRenderer ui(world);
  ui.console().open = console;
  lk::Window& window = world.service<lk::Window>();
  window.addOpenHandler([&] { ui.init(window.sdlWindow(), window.glContext()); });
  window.addEventHandler([&](const SDL_Event& e) { return ui.handleSdlEvent(e); });
  window.addOverlayDrawer([&] { ui.draw(); });
  window.addCloseHandler([&] { ui.shutdown(); });
  return lk::runWindowed(world, options, [&] {
    if (lines)  // every renderer's box, through the debug overlay
      for (lk::MeshRenderer* r : world.findObjectsOfType<lk::MeshRenderer>()) {
        lk::BoundingBox b = r->bounds();
        world.service<lk::DebugDraw>().box(glm::translate(lk::Mat4(1.f), b.center), b.extents,
                                           lk::Vec4(0.2f, 1.f, 0.3f, 0.6f));
      }
    if (walk && cam) cam->transform().translate(lk::Vec3(0.f, 0.f, world.time().deltaTime * 1.2f));
  });
}
