/*
 * Keeps a list of the "Interactable" objects inside one cabin, filled and emptied by its trigger
 * events, and moves them all to one pose when the elevator asks.
 */
#include "facility/elevator/ElevatorItemsHolder.h"

#include <algorithm>

#include "platform/core/Inspector.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

namespace lk {

void ElevatorItemsHolder::OnTriggerEnter(Collider& other) {
  Object& o = other.object();
  if (o.tag() != "Interactable") return;
  // One entry per object, even when an item enters more than once, for example with several
  // colliders.
  const bool listed = std::any_of(interactableObjects.begin(), interactableObjects.end(),
                                  [&o](const ObjectRef& r) { return r.get() == &o; });
  if (listed) return;
  interactableObjects.push_back(o.ref());
  logInfo("ItemAddedToElevator!");
}

void ElevatorItemsHolder::OnTriggerExit(Collider& other) {
  Object& o = other.object();
  if (o.tag() != "Interactable") return;
  // An object that was never listed simply matches nothing.
  std::erase_if(interactableObjects, [&o](const ObjectRef& r) { return r.get() == &o; });
}

void ElevatorItemsHolder::TeleportInteractableObjects(const Vec3& position, const Quat& rotation) {
  // Last to first, so removing a dead entry does not skip the next one.
  for (std::size_t i = interactableObjects.size(); i-- > 0;) {
    ObjectRef& r = interactableObjects[i];
    if (!r || r->destroyed()) {
      interactableObjects.erase(interactableObjects.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // Every item gets the same pose, so several land on one point. The list itself is left alone;
    // the trigger events update it.
    r->transform().setPositionAndRotation(position, rotation);
  }
}

void ElevatorItemsHolder::inspect(Inspector& in) { in.field("interactableObjects", interactableObjects); }

}  // namespace lk
