#include "platform/core/World.h"
#include "scenes/Scenes.h"

namespace lk {

void buildMenuScene(World& world) { world.create("MainMenu"); }

}  // namespace lk
