#include "scenes/menu/MenuScene.h"

#include "effects/captions/CaptionsBuilder.h"
#include "menus/main/MainMenuBuilder.h"
#include "menus/main/MenuBackdrop.h"
#include "platform/core/World.h"
#include "platform/render/RenderSettings.h"

namespace lk {

void buildMenuScene(World& world) {
  world.service<RenderSettings>().resetLook();
  World::BuildScope build(world);
  // The corridor behind the menu, then the menu's panels over it.
  const MenuFigures figures = buildMenuBackdrop(world);
  buildMainMenu(world, figures);
  // Caption lines, and the notice when a pad comes or goes.
  buildCaptions(world);
}

}  // namespace lk
