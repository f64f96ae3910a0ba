// One cabin's item collector: the interactable items lying in its volume, so that a ride can
// carry them to the destination cabin.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace lk {

class ElevatorItemsHolder : public Behaviour<ElevatorItemsHolder> {
 public:
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void inspect(Inspector& in) override;

  // Puts every listed item at the pose; items destroyed since they came in are dropped.
  void TeleportInteractableObjects(const Vec3& position, const Quat& rotation);

  std::vector<ObjectRef> interactableObjects;  // the items' objects (their transforms), empty at start
};

}  // namespace lk
