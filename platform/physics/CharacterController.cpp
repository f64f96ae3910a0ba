#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/BulletMath.h"

namespace lk {
namespace {

// What the capsule may bump into: solid colliders that interact with it, never its own
// object or the objects it carries (a collider on a child moves with it and would block it).
bool blocks(const CharacterController& self, const Collider* other, const PhysicsWorld& physics) {
  if (!other || other == &self || other->isTrigger) return false;
  if (!physics.canInteract(self, *other)) return false;
  return !other->transform().isChildOf(self.transform());
}

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const CharacterController& s, const PhysicsWorld& p, const btVector3& from, const btVector3& to,
                const btVector3& d)
      : ClosestConvexResultCallback(from, to), self(s), physics(p), dir(d) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return blocks(self, colliderOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), physics);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Surfaces the move leaves or runs along do not stop it.
    if (n.dot(dir) > btScalar(-1e-4)) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  const CharacterController& self;
  const PhysicsWorld& physics;
  btVector3 dir;
};

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
  PenetrationCallback(const CharacterController& s, const PhysicsWorld& p, const btCollisionObject* me)
      : self(s), physics(p), own(me) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return blocks(self, colliderOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), physics);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    const float d = cp.getDistance();
    if (d < deepest) {
      deepest = d;
      // The normal points from body 1 to body 0: away from the other side when we are body 0.
      push = w0->getCollisionObject() == own ? toGlm(cp.m_normalWorldOnB) : -toGlm(cp.m_normalWorldOnB);
    }
    return 0;
  }
  const CharacterController& self;
  const PhysicsWorld& physics;
  const btCollisionObject* own;
  float deepest = 0;
  Vec3 push{0.f};
};

}  // namespace

void CharacterController::OnEnable() {
  Collider::OnEnable();
  wasGrounded_ = false;
  flags_ = CollisionNone;
}

void CharacterController::inspect(Inspector& in) {
  in.field("center", center);
  in.field("height", height);
  in.field("radius", radius);
  in.field("stepOffset", stepOffset);
  in.field("slopeLimit", slopeLimit);
  in.field("skinWidth", skinWidth);
}

std::unique_ptr<btCollisionShape> CharacterController::makeShape(const Vec3&) {
  const float r = std::max(radius, 0.01f);
  const float h = std::max(height, 2.f * r);
  return std::make_unique<btCapsuleShape>(r, h - 2.f * r);
}

void CharacterController::shapeKey(ShapeKey& out) const { out.add({radius, height}); }

void CharacterController::shapePose(Vec3& position, Quat& rotation) const {
  const Transform& tf = transform();
  rotation = Quat(1.f, 0.f, 0.f, 0.f);
  position = tf.position() + tf.rotation() * center;
}

CharacterController::Sweep CharacterController::sweep(const Vec3& from, const Vec3& delta) const {
  Sweep s;
  const float length = glm::length(delta);
  if (length < 1e-6f || !object_) return s;
  const Vec3 dir = delta / length;
  // Look a skin further than the move so that a surface within the skin is still reported.
  const float probe = length + skinWidth;
  const btVector3 a = toBt(from), b = toBt(from + dir * probe);
  SweepCallback cb(*this, *physics_, a, b, toBt(dir));
  const btQuaternion up = btQuaternion::getIdentity();
  physics_->bullet().convexSweepTest(static_cast<btConvexShape*>(shape_.get()), btTransform(up, a), btTransform(up, b),
                                     cb);
  if (!cb.hasHit()) {
    s.travel = length;
    return s;
  }
  s.hit = true;
  s.point = toGlm(cb.m_hitPointWorld);
  s.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
  // Stop a skin away from the surface, measured along its normal (a glancing move backs off more).
  const float facing = std::max(-glm::dot(dir, s.normal), 0.05f);
  s.travel = std::clamp(static_cast<float>(cb.m_closestHitFraction) * probe - skinWidth / facing, 0.f, length);
  s.collider = colliderOf(cb.m_hitCollisionObject);
  return s;
}

void CharacterController::depenetrate(Vec3& pos) const {
  // A door swung into the capsule, or a teleport into a wall: step out along the deepest
  // contact a few times.
  for (int i = 0; i < 4; ++i) {
    object_->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(pos)));
    PenetrationCallback cb(*this, *physics_, object_.get());
    physics_->bullet().contactTest(object_.get(), cb);
    if (cb.deepest > -1e-4f) return;
    pos += cb.push * (-cb.deepest + 1e-3f);
  }
}

void CharacterController::place(const Vec3& capsuleCenter) {
  Transform& tf = transform();
  tf.setPosition(capsuleCenter - tf.rotation() * center);
  if (object_) {
    object_->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(capsuleCenter)));
    physics_->bullet().updateSingleAabb(object_.get());
  }
  syncedVersion_ = tf.version();
}

unsigned CharacterController::move(const Vec3& delta) {
  if (!isActiveAndEnabled() || !physics_) return CollisionNone;
  physics_->syncTransforms();
  syncToWorld(*physics_, false);  // fields set directly (height, centre) since the last step
  if (!object_) return CollisionNone;
  hits_.clear();
  unsigned flags = CollisionNone;
  const float moveLength = glm::length(delta);
  const Vec3 moveDir = moveLength > 1e-6f ? delta / moveLength : Vec3(0.f);
  auto record = [&](const Sweep& s) {
    if (s.collider) hits_.push_back({this, s.collider, &s.collider->object(), s.point, s.normal, moveDir, moveLength});
  };
  const float walkable = std::cos(glm::radians(std::clamp(slopeLimit, 0.f, 90.f)));

  Vec3 shapePos;
  Quat unused;
  shapePose(shapePos, unused);
  Vec3 pos = shapePos;
  depenetrate(pos);
  const Vec3 start = pos;
  const float feet = pos.y - 0.5f * std::max(height, 2.f * radius);
  const Vec3 horizontal(delta.x, 0.f, delta.z);
  const bool walking = glm::length(horizontal) > 1e-6f;

  // 1. The upward part of the move: a head bump is "above".
  if (delta.y > 0.f) {
    Sweep s = sweep(pos, Vec3(0.f, delta.y, 0.f));
    pos.y += s.travel;
    if (s.hit) {
      flags |= CollisionAbove;
      record(s);
    }
  }
  // 2-4. Lift by the step offset (on the ground only) so that low ledges pass under the
  // capsule, go sideways sliding along what is in the way, then come down by the lift and the
  // downward part of the move. A step that lands on something higher than the step offset
  // (the edge of a tall ledge met by the round bottom) is taken back and walked unlifted.
  const Vec3 beforeSide = pos;
  const unsigned flagsBefore = flags;
  const std::size_t hitsBefore = hits_.size();
  auto walkSideAndDown = [&](bool liftAllowed) {
    float lift = 0.f;
    if (liftAllowed) {
      lift = sweep(pos, Vec3(0.f, stepOffset, 0.f)).travel;
      pos.y += lift;
    }
    Vec3 remaining = horizontal;
    for (int i = 0; i < 4 && glm::length(remaining) > 1e-6f; ++i) {
      const float length = glm::length(remaining);
      const Vec3 dir = remaining / length;
      Sweep s = sweep(pos, remaining);
      pos += dir * s.travel;
      if (!s.hit) break;
      record(s);
      const Vec3 leftover = dir * (length - s.travel);
      // A walkable slope under the feet is climbed; anything touched higher than a step is a wall.
      if (s.normal.y >= walkable && s.point.y - feet <= stepOffset + skinWidth) {
        remaining = leftover - s.normal * glm::dot(leftover, s.normal);
      } else {
        flags |= CollisionSides;
        Vec3 wall(s.normal.x, 0.f, s.normal.z);
        if (glm::length(wall) < 1e-4f) break;
        wall = glm::normalize(wall);
        remaining = leftover - wall * glm::dot(leftover, wall);
      }
    }
    const float down = lift + std::max(-delta.y, 0.f);
    if (down > 0.f) {
      Sweep s = sweep(pos, Vec3(0.f, -down, 0.f));
      pos.y -= s.travel;
      if (s.hit) {
        if (s.normal.y > 0.f) flags |= CollisionBelow;
        record(s);
        if (lift > 0.f && s.point.y - feet > stepOffset + skinWidth) return false;
        // Landing on a slant is fine on a step's edge (the top beyond it is flat), not on a
        // slope too steep to walk: look just past the contact, along the move.
        if (lift > 0.f && s.normal.y < walkable) {
          const Vec3 ahead = s.point + glm::normalize(horizontal) * 0.02f + Vec3(0.f, 0.1f, 0.f);
          auto top = physics_->raycast(ahead, Vec3(0.f, -1.f, 0.f), 0.2f, kAllLayers, false);
          if (!top || top->normal.y < walkable) return false;
        }
      }
    }
    return true;
  };
  if (!walkSideAndDown(walking && wasGrounded_ && stepOffset > 0.f)) {
    pos = beforeSide;
    flags = flagsBefore;
    hits_.resize(hitsBefore);
    walkSideAndDown(false);
  }

  place(pos);
  const float dt = world().time().deltaTime;
  velocity_ = dt > 0.f ? (pos - start) / dt : Vec3(0.f);
  flags_ = flags;
  wasGrounded_ = (flags & CollisionBelow) != 0;

  // Delivered after the move, so a handler may move things (or this controller) safely. The
  // list is reused move after move; a handler moving this controller delivers from its own.
  auto deliver = [&](const std::vector<ControllerHit>& hits) {
    for (const ControllerHit& h : hits) object().forEach<Component>([&](Component& c) { c.OnControllerColliderHit(h); });
  };
  if (delivering_) {
    const std::vector<ControllerHit> hits = std::move(hits_);
    hits_.clear();
    deliver(hits);
  } else {
    delivering_ = true;
    std::swap(hits_, delivered_);
    hits_.clear();
    deliver(delivered_);
    delivering_ = false;
  }
  return flags;
}

void CharacterController::setHeight(float h) {
  height = h;
  if (physics_ && registered_) syncToWorld(*physics_, false);
}

void CharacterController::setCenter(const Vec3& c) {
  center = c;
  if (physics_ && registered_) syncToWorld(*physics_, false);
}

void CharacterController::setRadius(float r) {
  radius = r;
  if (physics_ && registered_) syncToWorld(*physics_, false);
}

void CharacterController::teleport(const Vec3& position) {
  transform().setPosition(position);
  velocity_ = Vec3(0.f);
  if (physics_ && registered_) syncToWorld(*physics_, false);
}

}  // namespace lk
