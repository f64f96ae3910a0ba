#include "enemies/grandpa/GrandpaRagdolKey.h"

#include "menus/presets/PresetsManager.h"
#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace lk {

void GrandpaRagdolKey::Awake() {
  Object* gc = world().find("GameController");
  const PresetsManager* presets = gc ? gc->get<PresetsManager>() : nullptr;
  if (!presets || !RagdollKey) return;
  // Read once, when the body is made.
  const bool playerTook = presets->PlayerTookTheKey;
  if (presets->GrandpaHasTheKey && !playerTook)
    RagdollKey->setActive(true);
  else if (playerTook)
    RagdollKey->setActive(false);
}

void GrandpaRagdolKey::inspect(Inspector& in) { in.field("RagdollKey", RagdollKey); }

}  // namespace lk
