#include "scenes/menu/MenuScene.h"

#include "effects/captions/CaptionsBuilder.h"
#include "menus/main/MainMenuBuilder.h"
#include "menus/main/MenuBackdrop.h"
#include "platform/core/World.h"
#include "platform/render/RenderSettings.h"
#include "store/items/StoreBuilder.h"
#include "store/looks/LooksBuilder.h"

namespace lk {

void buildMenuScene(World& world) {
  world.service<RenderSettings>().resetLook();
  World::BuildScope build(world);
  // The corridor behind the menu, then the menu's panels over it.
  const MenuFigures figures = buildMenuBackdrop(world);
  buildMainMenu(world, figures);
  // The store's items on the menu's store panel; the menu's shade in a bought colour.
  buildStore(world);
  buildMenuLooks(world);
  // Caption lines, and the notice when a pad comes or goes.
  buildCaptions(world);
}

}  // namespace lk
