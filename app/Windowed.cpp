#include "app/Windowed.h"

#include <SDL.h>

#include <iostream>

#include "platform/audio/AudioMixer.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/scenario/Replay.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/system/System.h"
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
  w.benchFrames = o.benchFrames;

  Input& input = world.service<Input>();
  input.touchFromMouse = o.touch;
  UiRenderer ui(world);
  // A developer account's scene holds an active "DebugConsole"; --dev opens it for anyone.
  ui.consoleAllowed = [&world, dev = o.dev] { return dev || world.find("DebugConsole") != nullptr; };
  Window& window = world.service<Window>();
  // The UI sees events first (a press on a button is not also a look drag); releases always
  // reach the input so nothing stays held.
  window.addOpenHandler([&] {
    ui.init(window.sdlWindow(), window.glContext());
    world.service<AudioMixer>().openDevice();
  });
  window.addEventHandler([&](const SDL_Event& e) { return ui.handleSdlEvent(e) || input.handleSdlEvent(e); });
  window.addOverlayDrawer([&] { ui.draw(); });
  // Links go to the system browser; Quit closes the window after this frame.
  System& system = world.service<System>();
  system.urlOpener = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
  system.quitHandler = [&window] { window.requestClose(); };
  system.clipboardWriter = [](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; };
  window.addCloseHandler([&] {
    ui.shutdown();
    world.service<AudioMixer>().closeDevice();
  });

  if (!o.replay.empty()) {
    // The recorded frames at the headless step, drawn as they go; the window closes at the end.
    ReplayFile replay;
    std::string error;
    if (!readReplay(o.replay, replay, error)) {
      std::cerr << "lockdown: " << error << "\n";
      return 2;
    }
    ReplayPlayer player(world, replay, std::cout);
    player.begin();
    w.fixedStep = 1.f / 60.f;
    w.stepsPerFrame = o.replaySpeed;
    w.beforeStep = [&player] { return player.beforeFrame(); };
    // --screenshot shows the state the replay ends in.
    w.screenshotWhen = [&player] { return player.atEnd(); };
    if (int rc = runWindowed(world, w); rc != 0) return rc;
    return player.finish();
  }
  // Frame times are the game scene's unless --scene names another.
  world.loadScene(o.scene.value_or(o.benchFrames > 0 ? kGameScene : kMenuScene));
  world.applyPendingSceneLoad();
  // A script plays first at the fixed step, then the window takes over where it left off: a
  // bug report reproduced up to its point, or a screenshot of a place deep in the game.
  if (!o.script.empty()) {
    ScenarioRunner runner(world, std::cout);
    if (!runner.loadFile(o.script)) return 2;
    if (int rc = runner.run(); rc != 0) return rc;
  }
  return runWindowed(world, w);
}

}  // namespace lk
