// Vector maths for the whole engine: glm, with Y up and +Z forward.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace lk {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kUp{0.f, 1.f, 0.f};
inline constexpr Vec3 kForward{0.f, 0.f, 1.f};
inline constexpr Vec3 kRight{1.f, 0.f, 0.f};

inline float distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

// Rotation from Euler angles in degrees, applied Z, then X, then Y (yaw last), the usual
// convention for a first-person camera and for hand-placed level objects.
inline Quat eulerDegrees(float x, float y, float z) {
  return glm::angleAxis(glm::radians(y), kUp) * glm::angleAxis(glm::radians(x), kRight) *
         glm::angleAxis(glm::radians(z), kForward);
}

// A rotation whose forward (+Z) points along `dir` with `up` kept as close to up as possible.
inline Quat lookRotation(const Vec3& dir, const Vec3& up = kUp) {
  if (glm::length(dir) < 1e-6f) return Quat{1.f, 0.f, 0.f, 0.f};
  // glm's quatLookAt looks down -Z; flip to our +Z forward.
  return glm::quatLookAtLH(glm::normalize(dir), up);
}

}  // namespace lk
