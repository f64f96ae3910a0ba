#include "platform/core/World.h"
#include "scenes/Scenes.h"

namespace lk {

void buildGameScene(World& world) {
  // The central components (game setup, day cycle, interaction, puzzles ...) live here.
  world.create("GameController");
}

}  // namespace lk
