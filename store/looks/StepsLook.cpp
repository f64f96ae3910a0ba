/*
 * Replaces the player's footsteps with the metal ones at start when a boots item is switched on;
 * without a MovementController it does nothing.
 */
#include "store/looks/StepsLook.h"

#include "platform/core/Object.h"
#include "player/MovementController.h"
#include "store/items/StoreCatalog.h"

namespace lk {

void StepsLook::Start() {
  MovementController* m = object().get<MovementController>();
  if (!m) return;
  BootsItem = store::firstSwitchedOn(store::Look::Footsteps);
  if (BootsItem >= 0) m->PlayerFootsteps = m->PlayerMetalFootsteps;
}

void StepsLook::inspect(Inspector& in) { in.field("BootsItem", BootsItem); }

}  // namespace lk
