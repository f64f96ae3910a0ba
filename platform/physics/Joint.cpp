/*
 * Holds at most one Bullet point-to-point constraint: connect() is retried on enable and each
 * FixedUpdate until both bodies are available, and release() clears it so a later connect() can
 * build afresh.
 */
#include "platform/physics/Joint.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace lk {

// Defined where Bullet's header completes the type, since the joint's header only forward-declares
// it.
void Joint::Deleter::operator()(btTypedConstraint* c) const { delete c; }

Joint::~Joint() {  // normally released already, by OnDisable or by a body leaving the world
  if (!constraint_) return;
  if (auto* physics = world().findService<PhysicsWorld>()) release(*physics);
}

void Joint::OnEnable() { connect(); }

void Joint::OnDisable() {
  if (auto* physics = world().findService<PhysicsWorld>()) release(*physics);
}

void Joint::FixedUpdate() { connect(); }

void Joint::connect() {
  if (constraint_ || !connectedBody) return;
  Rigidbody* mine = object().get<Rigidbody>();
  btRigidBody* a = mine && mine->isActiveAndEnabled() ? mine->bullet() : nullptr;
  btRigidBody* b = connectedBody->isActiveAndEnabled() ? connectedBody->bullet() : nullptr;
  // Equal pointers mean connectedBody is this object's own body.
  if (!a || !b || a == b) return;
  // The pivot in each body's own frame, from where both stand now.
  const btVector3 at = toBt(transform().transformPoint(anchor));
  // A body's origin is its collider's centre, so anchor can't be used directly: with an unrotated
  // body at (0,1,0), a pivot at (0,3,0) becomes (0,2,0).
  const btVector3 inA = a->getWorldTransform().inverse() * at;
  const btVector3 inB = b->getWorldTransform().inverse() * at;
  auto* c = new btPoint2PointConstraint(*a, *b, inA, inB);
  c->setUserConstraintType(kConstraintType);
  c->setUserConstraintPtr(this);
  constraint_.reset(c);
  world().service<PhysicsWorld>().bullet().addConstraint(c, true);  // the joined parts never collide
}

void Joint::release(PhysicsWorld& physics) {
  if (!constraint_) return;
  // Bullet's world keeps a raw pointer, so removal must precede the delete.
  physics.bullet().removeConstraint(constraint_.get());
  constraint_.reset();
}

void Joint::inspect(Inspector& in) {
  in.field("connectedBody", connectedBody);
  in.field("anchor", anchor);
}

}  // namespace lk
