/*
 * Keeps a Bullet object in step with each collider's fields and transform. Enabling registers the
 * collider with PhysicsWorld and later changes queue it; syncToWorld then returns early, moves the
 * existing object or rebuilds it. A rebuild tears down through removeFromWorld, asks the subclass
 * for a shape and makes either a rigid body for the object's Rigidbody or a plain collision
 * object. What was built is remembered in the built fields and syncedVersion_, which the next sync
 * compares against.
 */
#include "platform/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/debug/DebugDraw.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"

namespace lk {
namespace {

// The body settings that are fixed when the Bullet body is made; a change in one of them forces a
// rebuild. Velocities stay out, as they are carried over instead.
void bodyKey(const Rigidbody* rb, ShapeKey& out) {
  if (!rb) return;
  out.add({rb->mass, rb->isKinematic ? 1.f : 0.f, rb->useGravity ? 1.f : 0.f, rb->drag, rb->angularDrag,
           rb->freezeRotation ? 1.f : 0.f});
}

}  // namespace

Collider::Collider() = default;

// Copies settings only. The Bullet object and shape are not shared, so the copy builds its own
// once it is enabled.
Collider::Collider(const Collider& other)
    : Component(other), isTrigger(other.isTrigger), center(other.center), ignoresStatic(other.ignoresStatic) {}

Collider::~Collider() {
  if (physics_) physics_->forget(*this);
}

void Collider::OnEnable() {
  physics_ = &world().service<PhysicsWorld>();
  physics_->add(*this);
}

void Collider::OnDisable() {
  if (physics_) physics_->remove(*this);
}

void Collider::inspect(Inspector& in) {
  // The inspector may be about to write a field: look again at the next sync.
  transformChanged();
  in.field("isTrigger", isTrigger);
  in.field("center", center);
}

bool Collider::moves() const { return body_ != nullptr || isController(); }

void Collider::transformChanged() {
  // A collider already waiting in the queue is not queued again.
  if (registered_ && !queued_ && physics_) physics_->queue(*this);
}

void Collider::shapePose(Vec3& position, Quat& rotation) const {
  const Transform& tf = transform();
  rotation = tf.rotation();
  position = tf.transformPoint(center);
}

void Collider::removeFromWorld(PhysicsWorld& physics) {
  if (!object_) return;
  if (body_) {
    if (btRigidBody* b = body_->bullet()) {
      // Saved so that the rebuilt body starts with the same motion instead of stopping dead.
      body_->pendingVelocity_ = toGlm(b->getLinearVelocity());
      body_->pendingAngular_ = toGlm(b->getAngularVelocity());
      // A joint must not outlive its body: it lets go and reconnects to the rebuilt one.
      while (b->getNumConstraintRefs() > 0) {
        // Index 0 each time, because letting go of a constraint shortens the list.
        btTypedConstraint* c = b->getConstraintRef(0);
        if (c->getUserConstraintType() == Joint::kConstraintType)
          static_cast<Joint*>(c->getUserConstraintPtr())->release(physics);
        else
          physics.bullet().removeConstraint(c);
      }
    }
    body_->attach(nullptr);
    body_ = nullptr;
  }
  // Works for both kinds of object, as Bullet's dynamics world recognises a rigid body here. The
  // object is destroyed before the shape because it holds a bare pointer to it.
  physics.bullet().removeCollisionObject(object_.get());
  object_.reset();
  shape_.reset();
}

void Collider::syncToWorld(PhysicsWorld& physics, bool force) {
  Transform& tf = transform();
  ShapeKey key;
  shapeKey(key);
  key.add({center.x, center.y, center.z});
  bodyKey(body_, key);
  bool rebuild = force || !object_ || !(key == builtKey_) || isTrigger != builtTrigger_ ||
                 ignoresStatic != builtIgnoresStatic_;
  Vec3 scale = builtScale_;
  // The quick way out: same fields, same transform version, same layer. Scale needs no look here,
  // since it belongs to the transform.
  if (!rebuild && tf.version() == syncedVersion_ && object().layer() == builtLayer_) return;
  if (!rebuild) {
    // A controller counts as unscaled, so scaling its object does not rebuild it.
    scale = isController() ? Vec3(1.f) : tf.lossyScale();
    rebuild = scale != builtScale_;
  }
  if (!rebuild) {
    if (object().layer() != builtLayer_) {
      builtLayer_ = object().layer();
      // Makes a new broadphase proxy, which drops the pairs found under the old layer.
      physics.bullet().refreshBroadphaseProxy(object_.get());
    }
    Vec3 p;
    Quat q;
    shapePose(p, q);
    const btTransform t = toBt(p, q);
    object_->setWorldTransform(t);
    if (body_) {
      auto* b = static_cast<btRigidBody*>(object_.get());
      // A kinematic body keeps its last pose as the interpolation pose: Bullet derives its
      // velocity from the two, so what rests on a moving platform is carried along.
      if (!body_->isKinematic) b->setInterpolationWorldTransform(t);
      // A body asleep would otherwise hang at its new pose, even in mid-air.
      b->activate(true);
    }
    // Static objects are kept asleep and Bullet does not refresh their bounds, so without this ray
    // casts would still look in the old place.
    physics.bullet().updateSingleAabb(object_.get());
    syncedVersion_ = tf.version();
    return;
  }

  // Rebuild: work out which body (if any) this collider shapes.
  Rigidbody* want = body_;
  // A forced rebuild chooses anew which collider shapes the body: the first registered one on the
  // object that is not a controller. With two boxes on one Rigidbody, the first gets the body and
  // the second is built without one. An unforced rebuild keeps the present choice.
  if (force) {
    want = nullptr;
    if (!isController())
      if (Rigidbody* rb = object().get<Rigidbody>(); rb && rb->simulating())
        for (Collider* c : object().getAll<Collider>())
          if (c->registered_ && !c->isController()) {
            if (c == this) want = rb;
            break;
          }
  }
  // Clears body_, which is why want was read beforehand, and stores the velocities that are put
  // back below.
  removeFromWorld(physics);
  if (want && dynamic_cast<MeshCollider*>(this)) {
    logWarning("MeshCollider on ", object().name(), " cannot simulate; it follows the transform");
    want = nullptr;
  }
  scale = isController() ? Vec3(1.f) : tf.lossyScale();
  shape_ = makeShape(scale);
  Vec3 p;
  Quat q;
  shapePose(p, q);
  const btTransform t = toBt(p, q);
  if (want) {
    // Bullet treats mass 0 as immovable. That suits a kinematic body, while a simulated one with
    // mass 0 is raised to 0.001 so that it still moves.
    const float mass = want->isKinematic ? 0.f : std::max(want->mass, 1e-3f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape_->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape_.get(), inertia);
    info.m_startWorldTransform = t;
    // Bullet takes damping as a fraction, so a drag of 3 acts as 1.
    info.m_linearDamping = std::clamp(want->drag, 0.f, 1.f);
    info.m_angularDamping = std::clamp(want->angularDrag, 0.f, 1.f);
    auto body = std::make_unique<btRigidBody>(info);
    if (want->isKinematic) {
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      // Kept awake so that Bullet goes on following a pose set by code.
      body->setActivationState(DISABLE_DEACTIVATION);
    } else {
      body->setLinearVelocity(toBt(want->pendingVelocity_));
      body->setAngularVelocity(toBt(want->pendingAngular_));
    }
    if (want->freezeRotation) body->setAngularFactor(0);
    object_ = std::move(body);
    body_ = want;
    want->attach(this);
  } else {
    object_ = std::make_unique<btCollisionObject>();
    object_->setCollisionShape(shape_.get());
    object_->setWorldTransform(t);
    if (isController()) {
      object_->setCollisionFlags(object_->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      object_->setActivationState(DISABLE_DEACTIVATION);
    } else {
      object_->setCollisionFlags(object_->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
      // Asleep, Bullet leaves its bounds alone every step; a move updates them (above).
      object_->setActivationState(ISLAND_SLEEPING);
    }
  }
  // Contacts are still found, but they push nothing.
  if (isTrigger)
    object_->setCollisionFlags(object_->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  // colliderOf reads this back from a Bullet hit; an object without it would be ignored by a
  // controller's sweep.
  object_->setUserPointer(this);
  if (want) {
    auto* b = static_cast<btRigidBody*>(object_.get());
    // All group and mask bits are set, so Bullet's own group test rules nothing out.
    physics.bullet().addRigidBody(b, -1, -1);
    // Added after: addRigidBody sets the world's gravity on the body.
    if (!want->useGravity) {
      // The flag keeps the world from giving gravity back later; the zero vector clears what
      // adding the body has just set.
      b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      b->setGravity(btVector3(0, 0, 0));
    }
  } else {
    physics.bullet().addCollisionObject(object_.get(), -1, -1);
  }
  // Computed again because body_ may have changed since the top of the method. The old key would
  // differ at the next sync and cause another rebuild.
  key = ShapeKey();
  shapeKey(key);
  key.add({center.x, center.y, center.z});
  bodyKey(body_, key);
  builtKey_ = key;
  builtScale_ = scale;
  builtTrigger_ = isTrigger;
  builtIgnoresStatic_ = ignoresStatic;
  builtLayer_ = object().layer();
  syncedVersion_ = tf.version();
  physics.built(*this);
}

// The box is aligned to the world axes, so a 2 m cube turned 45 degrees about Y measures about
// 2.83 m in X and Z. With nothing built it shrinks to a point at the transform's position.
Bounds Collider::bounds() const {
  Bounds b;
  if (object_ && shape_) {
    btVector3 lo, hi;
    shape_->getAabb(object_->getWorldTransform(), lo, hi);
    b.min = toGlm(lo);
    b.max = toGlm(hi);
  } else {
    b.min = b.max = transform().position();
  }
  return b;
}

void Collider::drawShape(DebugDraw& draw, const Vec4& color) const {
  const Bounds b = bounds();
  draw.box(glm::translate(Mat4(1.f), b.center()), b.extents(), color);
}

// ---------------------------------------------------------------- box

void BoxCollider::inspect(Inspector& in) {
  Collider::inspect(in);
  in.field("size", size);
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(const Vec3& scale) {
  // Bullet wants half extents, and abs copes with mirrored scales: size (2, 1, 4) with scale (-1,
  // 2, 1) gives (1, 1, 2).
  return std::make_unique<btBoxShape>(toBt(glm::abs(size * scale) * 0.5f));
}

void BoxCollider::shapeKey(ShapeKey& out) const { out.add({size.x, size.y, size.z}); }

void BoxCollider::drawShape(DebugDraw& draw, const Vec4& color) const {
  if (!object_) return;
  // Drawn from Bullet's pose and the built scale, so it shows what physics uses even when the
  // transform has moved on.
  const btTransform& t = object_->getWorldTransform();
  const Mat4 m = glm::translate(Mat4(1.f), toGlm(t.getOrigin())) * glm::mat4_cast(toGlm(t.getRotation()));
  draw.box(m, glm::abs(size * builtScale_) * 0.5f, color);
}

// ---------------------------------------------------------------- sphere

void SphereCollider::inspect(Inspector& in) {
  Collider::inspect(in);
  in.field("radius", radius);
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(const Vec3& scale) {
  const Vec3 s = glm::abs(scale);
  // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 1) becomes 1.
  return std::make_unique<btSphereShape>(radius * std::max({s.x, s.y, s.z}));
}

void SphereCollider::shapeKey(ShapeKey& out) const { out.add({radius}); }

// ---------------------------------------------------------------- capsule

void CapsuleCollider::inspect(Inspector& in) {
  Collider::inspect(in);
  in.field("radius", radius);
  in.field("height", height);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(const Vec3& scale) {
  const Vec3 s = glm::abs(scale);
  const float r = radius * std::max(s.x, s.z);
  const float h = std::max(height * s.y, 2.f * r);
  // Bullet's capsule height leaves out the two caps: radius 0.5 and height 2 give 1. A height
  // below the diameter is raised to it, which leaves a sphere.
  return std::make_unique<btCapsuleShape>(r, h - 2.f * r);
}

void CapsuleCollider::shapeKey(ShapeKey& out) const { out.add({radius, height}); }

// ---------------------------------------------------------------- mesh

MeshCollider::MeshCollider() = default;

// The scaled vertices and Bullet's mesh view are left out, as makeShape produces them for each
// collider.
MeshCollider::MeshCollider(const MeshCollider& other)
    : Behaviour(other), vertices_(other.vertices_), indices_(other.indices_) {}

MeshCollider::~MeshCollider() {
  // The shape reads the mesh arrays: let the base drop it first.
  if (physics_) physics_->forget(*this);
  // Stops the base destructor from calling forget a second time.
  physics_ = nullptr;
}

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<int> indices) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  // Drops an incomplete last triangle: 8 indices become 6.
  indices_.resize(indices_.size() / 3 * 3);
  // Stands for the mesh contents in shapeKey, so new arrays cause a rebuild without comparing
  // vertices.
  ++revision_;
  transformChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(const Vec3& scale) {
  scaled_.clear();
  // Scale is baked into a separate copy, so vertices_ stays unscaled and the next rebuild starts
  // from the original values.
  for (const Vec3& v : vertices_) scaled_.insert(scaled_.end(), {v.x * scale.x, v.y * scale.y, v.z * scale.z});
  if (indices_.empty() || vertices_.empty()) {
    mesh_.reset();
    // Bullet still needs a shape for an object without triangles; this one touches nothing.
    return std::make_unique<btEmptyShape>();
  }
  // Bullet keeps pointers into indices_ and scaled_ rather than copies, so both arrays and mesh_
  // must stay put while the shape is in use.
  mesh_ = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(indices_.size() / 3), indices_.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(vertices_.size()), scaled_.data(), static_cast<int>(3 * sizeof(float)));
  return std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true);
}

void MeshCollider::shapeKey(ShapeKey& out) const { out.add({static_cast<float>(revision_)}); }

}  // namespace lk
