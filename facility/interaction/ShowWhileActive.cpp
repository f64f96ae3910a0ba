/*
 * On each LateUpdate, enables the Text on its own object if at least one target is active, and
 * disables it if none is or the list is empty.
 */
#include "facility/interaction/ShowWhileActive.h"

#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphics.h"

namespace lk {

void ShowWhileActive::LateUpdate() {
  bool any = false;
  for (const ObjectRef& t : Targets) any = any || (t && t->activeSelf());
  if (Text* text = object().get<Text>()) text->setEnabled(any);
}

void ShowWhileActive::inspect(Inspector& in) {
  for (std::size_t i = 0; i < Targets.size(); ++i) in.field("Target" + std::to_string(i), Targets[i]);
}

}  // namespace lk
