/*
 * Start records the offset once and LateUpdate reapplies it, so a target assigned after Start gets
 * a zero offset.
 */
#include "player/HandFollow.h"

#include <algorithm>

#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace lk {

void HandFollow::Start() {
  if (FollowTarget) offset_ = transform().position() - FollowTarget->transform().position();
}

void HandFollow::LateUpdate() {
  if (!FollowTarget) return;
  const Transform& target = FollowTarget->transform();
  transform().setPosition(target.position() + offset_);
  // With Speed 10 and a 0.02 s frame, t is 0.2: a fifth of the remaining turn.
  const float t = std::min(1.f, Speed * world().time().deltaTime);  // eased, never past the target
  transform().setRotation(glm::slerp(transform().rotation(), target.rotation(), t));
}

}  // namespace lk
