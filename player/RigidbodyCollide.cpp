/*
 * Any collision clears isKinematic, and nothing here sets it again.
 */
#include "player/RigidbodyCollide.h"

#include "platform/core/Object.h"
#include "platform/physics/Rigidbody.h"

namespace lk {

void RigidbodyCollide::OnCollisionEnter(const Collision&) {
  if (Rigidbody* body = object().get<Rigidbody>()) body->isKinematic = false;
}

}  // namespace lk
