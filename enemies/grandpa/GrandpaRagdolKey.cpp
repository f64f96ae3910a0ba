/*
 * Decides once, when the knocked-down body awakes, whether its key shows, by reading two presets
 * fields by name.
 */
#include "enemies/grandpa/GrandpaRagdolKey.h"

#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace lk {

void GrandpaRagdolKey::Awake() {
  Object* gc = world().find("GameController");
  Component* presets = gc ? gc->getByTypeName("PresetsManager") : nullptr;
  if (!presets || !RagdollKey) return;
  // Read once, when the body is made.
  InspectedValue hasKey, took;
  // A field that cannot be read counts as false. With neither flag set, the key stays as it was
  // built, which is hidden.
  const bool grandpaHasKey = readField(*presets, "GrandpaHasTheKey", hasKey) && hasKey.number != 0;
  const bool playerTook = readField(*presets, "PlayerTookTheKey", took) && took.number != 0;
  if (grandpaHasKey && !playerTook)
    RagdollKey->setActive(true);
  else if (playerTook)
    RagdollKey->setActive(false);
}

void GrandpaRagdolKey::inspect(Inspector& in) { in.field("RagdollKey", RagdollKey); }

}  // namespace lk
