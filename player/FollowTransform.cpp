/*
 * Copies the target's position outright, without offset or easing; with no target the object stays
 * put.
 */
#include "player/FollowTransform.h"

#include "platform/core/Object.h"

namespace lk {

void FollowTransform::Update() {
  if (!Target) return;
  transform().setPosition(Target->transform().position());
  if (RotationFollow) transform().setRotation(Target->transform().rotation());
}

}  // namespace lk
