/*
 * Each frame flattens the offset to the target and slerps part-way round; at damping 5, a 0.02 s
 * frame covers a tenth.
 */
#include "player/LookAtTarget.h"

#include <algorithm>

#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace lk {

void LookAtTarget::Update() {
  if (!cam) return;
  Vec3 dir = cam->transform().position() - transform().position();
  dir.y = 0.f;
  if (glm::length(dir) < 1e-6f) return;
  const float t = std::min(1.f, world().time().deltaTime * damping);  // eased, never past the target
  transform().setRotation(glm::slerp(transform().rotation(), lookRotation(dir), t));
}

}  // namespace lk
