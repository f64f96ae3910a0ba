#include "app/Windowed.h"

#include <SDL.h>

#include "platform/audio/AudioMixer.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UiRenderer.h"
#include "platform/window/Window.h"
#include "player/PlayerBuilder.h"
#include "scenes/Scenes.h"

namespace lk {

int runWindowedGame(World& world, const Options& o) {
  WindowOptions w;
  w.fullscreen = o.fullscreen;
  w.windowed = o.windowed;
  w.width = o.width;
  w.height = o.height;
  w.touch = o.touch;
  w.screenshotPath = o.screenshot;
  if (o.seconds > 0) w.screenshotSeconds = o.seconds;

  Input& input = world.service<Input>();
  input.touchFromMouse = o.touch;
  // A desktop plays with keys and the mouse unless --touch asks for the touch controls.
  DeviceProfile::current().desktop = !o.touch;
  UiRenderer ui(world);
  Window& window = world.service<Window>();
  // The UI sees events first (a press on a button is not also a look drag); releases always
  // reach the input so nothing stays held.
  window.addOpenHandler([&] {
    ui.init(window.sdlWindow(), window.glContext());
    world.service<AudioMixer>().openDevice();
  });
  window.addEventHandler([&](const SDL_Event& e) { return ui.handleSdlEvent(e) || input.handleSdlEvent(e); });
  window.addOverlayDrawer([&] { ui.draw(); });
  window.addCloseHandler([&] {
    ui.shutdown();
    world.service<AudioMixer>().closeDevice();
  });

  world.loadScene(o.scene.value_or(kMenuScene));
  world.applyPendingSceneLoad();
  return runWindowed(world, w);
}

}  // namespace lk
