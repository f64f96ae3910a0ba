#include "facility/interaction/Addforce.h"

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

namespace lk {

void Addforce::Start() {
  Object* dropPoint = world().find("DropPoint");
  Object* controller = world().find("GameController");
  Ref<Component> days(controller ? controller->getByTypeName("DaysManager") : nullptr);
  power = inProgress_.flag(days) ? Defpower : Maxpower;
  auto* body = object().get<Rigidbody>();
  if (!body || !dropPoint) return;
  body->addForce(dropPoint->transform().forward() * power, ForceMode::Force);
}

}  // namespace lk
