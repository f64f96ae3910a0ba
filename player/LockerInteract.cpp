/*
 * Looks for an open locker door along the ray afresh each frame and keeps it in aimed_, which also
 * drives the button's visibility. Click relies on that result and casts no ray of its own.
 */
#include "player/LockerInteract.h"

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/LockersManager.h"

namespace lk {

void LockerInteract::Update() {
  aimed_ = ObjectRef();
  if (Ray) {
    const Transform& from = Ray->transform();
    auto hit = world().service<PhysicsWorld>().raycast(from.position(), from.forward(), kReach, layerMask);
    if (hit && hit->object && hit->object->compareTag("Interactable") && hit->object->name() == "LockerDoorOpen")
      aimed_ = hit->object;
  }
  Interacting = static_cast<bool>(aimed_);
  if (Hand) Hand->setActive(Interacting);
}

void LockerInteract::Click() {
  if (!aimed_) return;
  if (LockersManager* locker = aimed_->get<LockersManager>()) locker->FadeLocker();
  // A second click before the next Update finds nothing, so it cannot call FadeLocker again.
  aimed_ = ObjectRef();
}

void LockerInteract::inspect(Inspector& in) {
  inspectInteract(in);
  in.field("Ray", Ray);
  in.field("Hand", Hand);
}

}  // namespace lk
