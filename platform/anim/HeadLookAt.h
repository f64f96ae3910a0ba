// Turns a bone (a descendant object, the head) toward a target on top of the animated pose:
// the enemies' head look-at motor. Runs in LateUpdate, after the animators have written the
// pose, so it wins over the clip; switched off it hands the bone back to the animation.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace lk {

class HeadLookAt : public Behaviour<HeadLookAt> {
 public:
  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;
  void inspect(Inspector& in) override;

  // The bone as a path below this object ("Armature/Spine/Head"); resolved once.
  std::string bonePath;
  ObjectRef bone;           // set directly, or resolved from bonePath
  ObjectRef target;         // looked at when set
  Vec3 targetPosition{0.f}; // world position looked at while `target` is not set
  bool active = false;      // the motor is on
  float weight = 1.f;       // 0..1: how much of the turn toward the target is applied
  float maxAngle = 70.f;    // degrees the bone may turn away from its animated pose
  Vec3 boneForward = kForward;  // the bone's local axis that should point at the target

 private:
  void release();
  Object* resolveBone();

  // The bone's local rotation from the animation, and what this motor wrote over it. When the
  // bone still holds what was written, no animator has touched it since: turn from the kept
  // pose rather than from our own output, so the turn does not pile up frame after frame.
  Quat animated_{1.f, 0.f, 0.f, 0.f};
  Quat written_{1.f, 0.f, 0.f, 0.f};
  bool applied_ = false;
};

}  // namespace lk
