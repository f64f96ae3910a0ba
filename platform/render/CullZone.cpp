/*
 * Decides whether an object may be drawn for an eye position, by the nearest enabled zone up its
 * parent chain; an object without one always passes.
 */
#include "platform/render/CullZone.h"

#include "platform/core/Inspector.h"
#include "platform/core/Object.h"

namespace lk {

const CullZone* CullZone::of(const Object& o) {
  for (const Object* at = &o; at; at = at->parent())
    if (const CullZone* z = at->get<CullZone>(); z && z->enabled()) return z;
  return nullptr;
}

bool CullZone::visibleFrom(const Object& o, const Vec3& eye) {
  const CullZone* z = of(o);
  return !z || z->bounds.contains(eye);
}

void CullZone::inspect(Inspector& in) {
  Vec3 center = bounds.center, extents = bounds.extents;
  in.field("center", center);
  in.field("extents", extents);
  // A negative extent would make contains() fail everywhere.
  bounds = {center, glm::max(extents, Vec3(0.f))};
}

}  // namespace lk
