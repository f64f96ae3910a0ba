/*
 * Turns a bone toward a target each late frame by laying a limited, weighted rotation over its
 * animated pose. LateUpdate finds the bone, notes the pose the animation left, turns it in world
 * space and writes the result back as a local rotation. Switching off or disabling leads to
 * release(), which restores the noted pose.
 */
#include "platform/anim/HeadLookAt.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace lk {

void HeadLookAt::Awake() { resolveBone(); }

Object* HeadLookAt::resolveBone() {
  if (!bone && !bonePath.empty()) {
    bone = object().child(bonePath);
    if (!bone) {
      logWarning("HeadLookAt on ", object().path(), ": no bone \"", bonePath, "\"");
      bonePath.clear();  // reported once
    }
  }
  return bone.get();
}

void HeadLookAt::LateUpdate() {
  Object* b = resolveBone();
  if (!b) return;
  if (!active) {
    release();
    return;
  }
  Transform& t = b->transform();
  if (!applied_ || t.localRotation() != written_) animated_ = t.localRotation();

  const Quat parent = t.parent() ? t.parent()->rotation() : Quat{1.f, 0.f, 0.f, 0.f};
  const Quat pose = glm::normalize(parent * animated_);
  const Vec3 goal = (target ? target->transform().position() : targetPosition) - t.position();
  const Vec3 facing = pose * glm::normalize(boneForward);
  Quat turned = pose;
  // A goal at the bone's own position has no direction to normalize, so the animated pose is kept.
  if (glm::length(goal) > 1e-5f) {
    const Vec3 want = glm::normalize(goal);
    // Rounding can push the dot product just past 1, where acos would return NaN.
    const float angle = std::acos(std::clamp(glm::dot(facing, want), -1.f, 1.f));
    const float limit = glm::radians(std::max(0.f, maxAngle));
    // The limit applies before the weight: a target 100 degrees off with maxAngle 70 and weight
    // 0.5 turns the bone 35 degrees.
    const float turn = std::min(angle, limit) * std::clamp(weight, 0.f, 1.f);
    if (turn > 1e-6f) {
      Vec3 axis = glm::cross(facing, want);
      // Straight behind: any axis square to the facing serves; prefer turning about up.
      if (glm::length(axis) < 1e-6f) axis = std::abs(facing.y) < 0.99f ? kUp : kRight;
      turned = glm::angleAxis(turn, glm::normalize(axis)) * pose;
    }
  }
  t.setLocalRotation(glm::inverse(parent) * turned);
  // Read back rather than copied from the value set, so the exact comparisons with written_ match
  // what the transform holds.
  written_ = t.localRotation();
  applied_ = true;
}

void HeadLookAt::OnDisable() { release(); }

void HeadLookAt::release() {
  if (!applied_) return;
  applied_ = false;
  Object* b = bone.get();
  // Give back the animated pose, unless an animator has already written a newer one.
  if (b && b->transform().localRotation() == written_) b->transform().setLocalRotation(animated_);
}

void HeadLookAt::inspect(Inspector& in) {
  in.field("bonePath", bonePath);
  in.field("bone", bone);
  in.field("target", target);
  in.field("targetPosition", targetPosition);
  in.field("active", active);
  in.field("weight", weight);
  in.field("maxAngle", maxAngle);
  in.op("LookAtOn", [this] { active = true; });
  in.op("LookAtOff", [this] { active = false; });
}

}  // namespace lk
