/*
 * Bridges a game object's body settings to a Bullet body that is reached through the attached
 * collider. Enabling and disabling ask the physics world to rebuild the object. Velocities are
 * read from Bullet while a body exists and otherwise from pending values.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"

namespace lk {

// The flag changes before rebuildObject() runs, so simulating() already gives the new answer
// during the rebuild.
void Rigidbody::OnEnable() {
  simulating_ = true;
  world().service<PhysicsWorld>().rebuildObject(object());
}

void Rigidbody::OnDisable() {
  simulating_ = false;
  if (auto* physics = world().findService<PhysicsWorld>()) physics->rebuildObject(object());
}

void Rigidbody::inspect(Inspector& in) {
  in.field("mass", mass);
  in.field("isKinematic", isKinematic);
  in.field("useGravity", useGravity);
  in.field("drag", drag);
  in.field("angularDrag", angularDrag);
  in.field("freezeRotation", freezeRotation);
}

// Null without a collider, or while the collider has no collision object, so callers must test it.
btRigidBody* Rigidbody::bullet() const {
  return collider_ && collider_->collisionObject() ? static_cast<btRigidBody*>(collider_->collisionObject())
                                                   : nullptr;
}

Vec3 Rigidbody::velocity() const {
  if (btRigidBody* b = bullet()) return toGlm(b->getLinearVelocity());
  return pendingVelocity_;
}

// The pending copy is stored even when a body exists. A kinematic body keeps only that copy.
void Rigidbody::setVelocity(const Vec3& v) {
  pendingVelocity_ = v;
  if (btRigidBody* b = bullet(); b && !isKinematic) {
    b->setLinearVelocity(toBt(v));
    b->activate(true);
  }
}

Vec3 Rigidbody::angularVelocity() const {
  if (btRigidBody* b = bullet()) return toGlm(b->getAngularVelocity());
  return pendingAngular_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
  pendingAngular_ = w;
  if (btRigidBody* b = bullet(); b && !isKinematic) {
    b->setAngularVelocity(toBt(w));
    b->activate(true);
  }
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
  btRigidBody* b = bullet();
  if (isKinematic) return;
  if (!b) {
    // Not simulated yet (no collider in the world): impulses still count once it is.
    if (mode == ForceMode::Impulse) pendingVelocity_ += force / std::max(mass, 1e-3f);
    if (mode == ForceMode::VelocityChange) pendingVelocity_ += force;
    return;
  }
  b->activate(true);
  switch (mode) {
    case ForceMode::Force: b->applyCentralForce(toBt(force)); break;
    // Bullet divides a force by mass, so it is multiplied in first: 3 m/s² on 2 kg becomes 6 N.
    case ForceMode::Acceleration: b->applyCentralForce(toBt(force * std::max(mass, 1e-3f))); break;
    case ForceMode::Impulse: b->applyCentralImpulse(toBt(force)); break;
    case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + toBt(force)); break;
  }
}

// False without a body, not just while awake.
bool Rigidbody::isSleeping() const {
  btRigidBody* b = bullet();
  return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::wakeUp() {
  if (btRigidBody* b = bullet()) b->activate(true);
}

void Rigidbody::saveVelocity() { preStepVelocity_ = velocity(); }

}  // namespace lk
