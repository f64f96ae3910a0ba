#include "scenes/menu/MenuScene.h"

#include "effects/captions/CaptionsBuilder.h"
#include "menus/main/MainMenuBuilder.h"
#include "menus/main/MenuBackdrop.h"
#include "online/account/AccountBuilder.h"
#include "online/ads/AdsBuilder.h"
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
  // The player account on the "Playfab" object, wired to the store.
  buildAccount(world);
  // The run's advertising object (kept from the first visit on).
  buildAds(world);
  // Caption lines, and the notice when a pad comes or goes.
  buildCaptions(world);
}

}  // namespace lk
