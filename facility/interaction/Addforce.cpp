/*
 * Looks up the drop point and the day cycle at start, picks the force and pushes the body once.
 */
#include "facility/interaction/Addforce.h"

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "setup/DaysManager.h"

namespace lk {

void Addforce::Start() {
  Object* dropPoint = world().find("DropPoint");
  Object* controller = world().find("GameController");
  const DaysManager* days = controller ? controller->get<DaysManager>() : nullptr;
  // Without a controller or its DaysManager the full Maxpower applies.
  power = days && days->InProgress ? Defpower : Maxpower;
  auto* body = object().get<Rigidbody>();
  if (!body || !dropPoint) return;
  body->addForce(dropPoint->transform().forward() * power, ForceMode::Force);
}

}  // namespace lk
