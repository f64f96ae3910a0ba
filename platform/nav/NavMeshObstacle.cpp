/*
 * Turns an object's box into a footprint and keeps it registered with the mesh under one id,
 * negative while nothing is carved. Enabling may carve at once; after that LateUpdate compares the
 * box with last frame's to tell whether it moves, and with the carved one to tell whether the mesh
 * is out of date. Disabling lifts it.
 */
#include "platform/nav/NavMeshObstacle.h"

#include <cmath>

#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace lk {

// A copy is a new obstacle: it carves for itself once enabled.
NavMeshObstacle::NavMeshObstacle(const NavMeshObstacle& other)
    : Behaviour<NavMeshObstacle>(other),
      center(other.center),
      size(other.size),
      carving(other.carving),
      carveOnlyStationary(other.carveOnlyStationary),
      carvingMoveThreshold(other.carvingMoveThreshold),
      carvingTimeToStationary(other.carvingTimeToStationary),
      carveOnEnable(other.carveOnEnable) {}

NavObstacleShape NavMeshObstacle::shapeUnder(const Mat4& localToWorld) const {
  NavObstacleShape s;
  s.center = Vec3(localToWorld * Vec4(center, 1.f));
  // The absolute value keeps extents positive under a mirroring scale: size 2 scaled by -1.5 gives
  // 1.5.
  s.halfExtents = glm::abs(size * transform().lossyScale()) * 0.5f;
  const Vec3 f = Vec3(localToWorld * Vec4(kForward, 0.f));
  s.yawRadians = std::atan2(f.x, f.z);
  return s;
}

NavObstacleShape NavMeshObstacle::worldShape() const { return shapeUnder(transform().localToWorld()); }

void NavMeshObstacle::addRestFootprints(std::vector<NavObstacleShape>& out) const {
  if (!carving) return;
  if (enabled() && carveOnEnable) out.push_back(worldShape());
  const Transform& t = transform();
  const Mat4 parent = t.parent() ? t.parent()->localToWorld() : Mat4(1.f);
  // The same parent, translation, rotation and scale product as for the live object, with the pose
  // in place of its current position and rotation. Poses are added even while the obstacle is
  // disabled.
  for (const RestPose& pose : restPoses)
    out.push_back(shapeUnder(parent * glm::translate(Mat4(1.f), pose.position) * glm::mat4_cast(pose.rotation) *
                             glm::scale(Mat4(1.f), t.localScale())));
}

bool NavMeshObstacle::differs(const NavObstacleShape& a, const NavObstacleShape& b, float threshold) const {
  // Wraps the difference, so yaws of 3.1 and -3.1 are about 0.08 apart, not 6.2.
  const float turn = std::abs(std::remainder(a.yawRadians - b.yawRadians, 2.f * glm::pi<float>()));
  return glm::length(a.center - b.center) > threshold || turn > threshold ||
         glm::length(a.halfExtents - b.halfExtents) > threshold;
}

void NavMeshObstacle::carve(const NavObstacleShape& shape) {
  NavMesh& mesh = world().service<NavMesh>();
  if (id_ < 0) id_ = mesh.addObstacle(shape);
  else mesh.moveObstacle(id_, shape);
  carvedShape_ = shape;
}

void NavMeshObstacle::lift() {
  if (id_ < 0) return;
  if (NavMesh* mesh = world().findService<NavMesh>()) mesh->removeObstacle(id_);
  id_ = -1;
}

void NavMeshObstacle::OnEnable() {
  // Switching on takes effect at once, the next query already goes round it; or, told to
  // wait, once it has stood still as after a move.
  lastShape_ = worldShape();
  // Starting with the wait already served lets the first still frame carve, should carving be
  // switched on later.
  stillFor_ = carveOnEnable ? carvingTimeToStationary : 0.f;
  if (carving && carveOnEnable) carve(lastShape_);
}

void NavMeshObstacle::OnDisable() { lift(); }

void NavMeshObstacle::LateUpdate() {
  if (!carving) {
    lift();
    return;
  }
  const NavObstacleShape now = worldShape();
  const bool moving = differs(now, lastShape_, 1e-4f);
  lastShape_ = now;
  if (!carveOnlyStationary) {
    // Measured from the carved shape, not last frame's, so a slow creep adds up until it passes
    // the threshold.
    if (!carved() || differs(now, carvedShape_, carvingMoveThreshold)) carve(now);
    return;
  }
  if (moving) {
    stillFor_ = 0.f;
    // A shift within the threshold keeps the old footprint carved while it moves.
    if (carved() && differs(now, carvedShape_, carvingMoveThreshold)) lift();
    return;
  }
  stillFor_ += world().time().deltaTime;
  // Once still for long enough, even a shift too small to lift it is corrected; an unchanged shape
  // is left alone, so standing still does not touch the mesh each frame.
  if (stillFor_ >= carvingTimeToStationary && (!carved() || differs(now, carvedShape_, 1e-4f))) carve(now);
}

void NavMeshObstacle::inspect(Inspector& in) {
  in.field("center", center);
  in.field("size", size);
  in.field("carving", carving);
  in.field("carveOnlyStationary", carveOnlyStationary);
  in.field("carvingMoveThreshold", carvingMoveThreshold);
  in.field("carvingTimeToStationary", carvingTimeToStationary);
  in.field("carveOnEnable", carveOnEnable);
  bool isCarved = carved();
  in.field("carved", isCarved);
}

}  // namespace lk
