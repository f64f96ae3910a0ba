// A region of the world that can only be seen from inside it - a floor of a building, shut
// off from the others by its slabs. Renderers and lights below the zone's object are skipped
// by every camera whose eye stands outside `bounds`, which saves drawing whole floors the
// view could never reach. Objects outside any zone are always considered.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/BoundingBox.h"

namespace lk {

class CullZone : public Behaviour<CullZone> {
 public:
  CullZone() = default;
  explicit CullZone(const BoundingBox& b) : bounds(b) {}
  void inspect(Inspector& in) override;

  // The nearest enabled zone at or above `o`, or null.
  static const CullZone* of(const Object& o);
  // False when `o` lies in a zone whose bounds do not hold `eye`.
  static bool visibleFrom(const Object& o, const Vec3& eye);

  BoundingBox bounds;  // world space
};

}  // namespace lk
