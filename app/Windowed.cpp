#include "app/Windowed.h"

#include <SDL.h>

#include <cstdio>

#include "platform/core/World.h"
#include "scenes/Scenes.h"

namespace lk {

int runWindowedGame(World& world, const Options& o) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr,
                 "lockdown: no display to open a window on (%s). To play headless: "
                 "lockdown --headless --script FILE.scn\n",
                 SDL_GetError());
    return 3;
  }
  Uint32 flags = SDL_WINDOW_SHOWN | (o.fullscreen && !o.windowed ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_Window* window = SDL_CreateWindow("Lockdown", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                        o.height, flags);
  if (!window) {
    std::fprintf(stderr, "lockdown: cannot open a window: %s\n", SDL_GetError());
    SDL_Quit();
    return 3;
  }
  world.loadScene(o.scene.value_or(kMenuScene));
  world.applyPendingSceneLoad();
  Uint64 last = SDL_GetPerformanceCounter();
  double elapsed = 0;
  bool running = true;
  while (running) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) running = false;
    Uint64 now = SDL_GetPerformanceCounter();
    float dt = static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency());
    last = now;
    world.step(dt > 0.1f ? 0.1f : dt);
    elapsed += dt;
    if (o.seconds > 0 && elapsed >= o.seconds) running = false;
    SDL_Delay(16);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

}  // namespace lk
