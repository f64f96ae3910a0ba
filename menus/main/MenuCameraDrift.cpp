/*
 * Moves the camera along slow sine waves around the pose it had at Start, so it has to be placed
 * before then. Offsets are added to that stored pose, not to the last frame's, so no error builds
 * up.
 */
#include "menus/main/MenuCameraDrift.h"

#include <cmath>

#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace lk {

void MenuCameraDrift::Start() {
  origin_ = transform().position();
  const Vec3 f = transform().forward();
  yaw0_ = std::atan2(f.x, f.z);
}

void MenuCameraDrift::Update() {
  t_ += world().time().unscaledDeltaTime;
  const float w = glm::two_pi<float>() / period;
  // With a period of 40 s the sway takes 40 s, the bob about 13.3 s and the push 80 s, so the path
  // is slow to repeat.
  const Vec3 offset(swayMetres * std::sin(w * t_), 0.05f * std::sin(w * 3.f * t_), pushMetres * std::sin(w * 0.5f * t_));
  const float yaw = yaw0_ + glm::radians(yawDegrees) * std::sin(w * 0.75f * t_ + 1.f);
  transform().setPositionAndRotation(origin_ + offset, glm::angleAxis(yaw, Vec3(0.f, 1.f, 0.f)));
}

void MenuCameraDrift::inspect(Inspector& in) {
  in.field("swayMetres", swayMetres);
  in.field("pushMetres", pushMetres);
  in.field("yawDegrees", yawDegrees);
  in.field("period", period);
}

}  // namespace lk
