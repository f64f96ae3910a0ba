// Axis-aligned boxes (centre and half size), planes and rays: the plain geometry the camera
// tests and culling use. Boxes given as corners (a collider's bounds) test with the min/max form.
#pragma once

#include <algorithm>
#include <array>

#include "platform/core/Math.h"

namespace lk {

struct BoundingBox {
  Vec3 center{0.f};
  Vec3 extents{0.f};  // half the size, >= 0

  static BoundingBox fromMinMax(const Vec3& min, const Vec3& max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.f; }
  void encapsulate(const Vec3& p) { *this = fromMinMax(glm::min(min(), p), glm::max(max(), p)); }
  void encapsulate(const BoundingBox& b) { *this = fromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max())); }
  bool contains(const Vec3& p) const {
    Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  bool intersects(const BoundingBox& b) const {
    Vec3 d = glm::abs(b.center - center);
    Vec3 r = extents + b.extents;
    return d.x <= r.x && d.y <= r.y && d.z <= r.z;
  }
  // The box that holds this one after `m` (rotation and scale included).
  BoundingBox transformed(const Mat4& m) const {
    Vec3 c(m * Vec4(center, 1.f));
    Mat3 a(m);
    Vec3 e = glm::abs(a[0]) * extents.x + glm::abs(a[1]) * extents.y + glm::abs(a[2]) * extents.z;
    return {c, e};
  }

 private:
  using Mat3 = glm::mat3;
};

// Points with dot(normal, p) + distance >= 0 are on the inner side.
struct Plane {
  Vec3 normal{0.f, 1.f, 0.f};
  float distance = 0.f;

  float signedDistance(const Vec3& p) const { return glm::dot(normal, p) + distance; }
};

// Left, right, bottom, top, near, far; every normal points into the view volume.
using FrustumPlanes = std::array<Plane, 6>;

// True when any part of `b` may be inside the planes: a box is out only when it lies wholly
// outside one plane, so boxes near a corner can count as in (cheap and never drops a visible one).
inline bool testPlanesAABB(const FrustumPlanes& planes, const BoundingBox& b) {
  for (const Plane& p : planes) {
    float reach = glm::dot(glm::abs(p.normal), b.extents);
    if (p.signedDistance(b.center) < -reach) return false;
  }
  return true;
}

inline bool testPlanesAABB(const FrustumPlanes& planes, const Vec3& min, const Vec3& max) {
  return testPlanesAABB(planes, BoundingBox::fromMinMax(min, max));
}

struct Ray {
  Vec3 origin{0.f};
  Vec3 direction{0.f, 0.f, 1.f};  // unit length
  Vec3 getPoint(float d) const { return origin + direction * d; }
};

}  // namespace lk
