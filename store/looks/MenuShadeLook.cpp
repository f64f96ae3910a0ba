/*
 * Recolours the menu's shade every frame from the first switched-on tint item.
 */
#include "store/looks/MenuShadeLook.h"

#include "platform/core/Object.h"
#include "platform/ui/Graphics.h"
#include "store/items/StoreCatalog.h"

namespace lk {

void MenuShadeLook::Start() {
  // Kept before Update first overwrites the colour, or switching the item off could not bring the
  // plain shade back.
  if (Image* shade = object().get<Image>()) plain_ = shade->color;
  Update();
}

void MenuShadeLook::Update() {
  Image* shade = object().get<Image>();
  if (!shade) return;
  TintItem = store::firstSwitchedOn(store::Look::MenuTint);
  shade->color = TintItem >= 0 ? store::items()[static_cast<size_t>(TintItem)].colour : plain_;
}

void MenuShadeLook::inspect(Inspector& in) { in.field("TintItem", TintItem); }

}  // namespace lk
