/*
 * Turns a character controller's hit into a horizontal velocity for the body that was struck.
 */
#include "player/PushObjects.h"

#include "platform/core/Object.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace lk {

void PushObjects::OnControllerColliderHit(const ControllerHit& hit) {
  if (!hit.object || hit.object->compareTag("Interactable")) return;
  Rigidbody* body = hit.collider ? hit.collider->attachedRigidbody() : nullptr;
  if (!body) body = hit.object->get<Rigidbody>();
  if (!body || body->isKinematic) return;
  // Landing on a box does not push it.
  if (hit.moveDirection.y < -0.3f) return;
  // Sets the velocity outright: with pushPower 2 and direction (0.6, 0, 0.8) the body gets (1.2,
  // 0, 1.6).
  body->setVelocity(Vec3(hit.moveDirection.x * pushPower, 0.f, hit.moveDirection.z * pushPower));
}

}  // namespace lk
