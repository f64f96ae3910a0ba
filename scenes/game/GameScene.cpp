#include "platform/core/World.h"
#include "platform/render/DemoScene.h"
#include "scenes/Scenes.h"
#include "scenes/game/FreeFlyCamera.h"

namespace lk {

void buildGameScene(World& world) {
  // The central components (game setup, day cycle, interaction, puzzles ...) live here.
  world.create("GameController");
  buildRenderDemo(world);
  // Until the player arrives, a free camera looks round.
  if (Object* cam = world.findPath("MainCamera")) cam->add<FreeFlyCamera>();
}

}  // namespace lk
