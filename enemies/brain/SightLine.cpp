/*
 * Projects the target into the camera's view, then casts a line and sorts the first hit by tag and
 * squared distance.
 */
#include "enemies/brain/SightLine.h"

#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"

namespace lk {

SightLine testSightLine(World& world, const Camera* cam, const Object& eye, const Object& target,
                        unsigned layerMask, float squaredRange, bool onlyInView) {
  SightLine out;
  const Vec3 from = eye.transform().position();
  const Vec3 to = target.transform().position();
  if (cam) {
    const Vec3 v = cam->worldToViewportPoint(to);
    out.inView = v.x > 0.f && v.x < 1.f && v.y > 0.f && v.y < 1.f && v.z > 0.f;
  }
  PhysicsWorld& physics = world.service<PhysicsWorld>();
  // With no camera `inView` stays false, so such a caller gets NoHit here every time.
  if (onlyInView && !out.inView) {
    physics.syncTransforms();
    return out;
  }
  const auto hit = physics.linecast(from, to, layerMask, false);
  if (!hit || !hit->object) return out;
  if (hit->object->tag() != target.tag()) {
    out.result = SightLine::OtherTag;
    return out;
  }
  const Vec3 d = to - from;
  // The distance is to the target's position, not the hit point. With a range of 1000, 31 m (961)
  // is in range and 32 m (1024) is beyond.
  out.result = glm::dot(d, d) < squaredRange ? SightLine::TargetInRange : SightLine::TargetBeyond;
  return out;
}

}  // namespace lk
