/*
 * Ties each scene number to the function that builds it.
 */
#include "scenes/Scenes.h"

#include "platform/core/World.h"

namespace lk {

void registerScenes(World& world) {
  world.registerScene(kMenuScene, buildMenuScene);
  world.registerScene(kGameScene, buildGameScene);
}

}  // namespace lk
