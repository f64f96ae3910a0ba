/*
 * Tints the object's image once at start with the colour of the first switched-on film item, or
 * deactivates the object when there is none.
 */
#include "store/looks/FilmLook.h"

#include "platform/core/Object.h"
#include "platform/ui/Graphics.h"
#include "store/items/StoreCatalog.h"

namespace lk {

void FilmLook::Start() {
  FilmItem = store::firstSwitchedOn(store::Look::Film);
  if (FilmItem < 0) {
    object().setActive(false);
    return;
  }
  if (Image* tint = object().get<Image>()) tint->color = store::items()[static_cast<size_t>(FilmItem)].colour;
}

void FilmLook::inspect(Inspector& in) { in.field("FilmItem", FilmItem); }

}  // namespace lk
