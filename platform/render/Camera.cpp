/*
 * Finds the camera to draw from and turns points between world, viewport and screen space. Going
 * out, a world point passes through the view and projection matrices to a viewport point, and the
 * rect then places that on the screen. Coming back, a screen point becomes a viewport point and
 * then a ray, built from the field of view instead of an inverted matrix. Culling takes its planes
 * from the same two matrices. Nothing is cached, so a change to the transform, the rect or the
 * screen size counts at the next call.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderSettings.h"

namespace lk {

void Camera::inspect(Inspector& in) {
  in.field("fieldOfView", fieldOfView);
  in.field("nearClipPlane", nearClipPlane);
  in.field("farClipPlane", farClipPlane);
  in.field("depth", depth);
}

Camera* Camera::main(World& world) {
  // The registry holds exactly the live cameras: no search of the scene. The first by creation
  // wins, one tagged "MainCamera" before any other.
  Camera* tagged = nullptr;
  // The list is ordered by depth, so its front need not be the oldest camera; the serials decide.
  Camera* first = nullptr;
  for (Camera* c : world.service<RenderRegistry>().cameras()) {
    if (!first || c->serial() < first->serial()) first = c;
    if (c->object().compareTag("MainCamera") && (!tagged || c->serial() < tagged->serial())) tagged = c;
  }
  return tagged ? tagged : first;
}

void Camera::OnEnable() { registerLive(this); }
void Camera::OnDisable() { unregisterLive(this); }

const std::vector<Camera*>& Camera::allCameras(World& world) { return world.service<RenderRegistry>().cameras(); }

Vec2 Camera::screenSize() const {
  Screen& s = world().service<Screen>();
  return {static_cast<float>(std::max(1, s.width)), static_cast<float>(std::max(1, s.height))};
}

float Camera::pixelWidth() const { return screenSize().x * rect.width; }
float Camera::pixelHeight() const { return screenSize().y * rect.height; }
float Camera::aspect() const { return pixelWidth() / std::max(1e-6f, pixelHeight()); }

Mat4 Camera::worldToCameraMatrix() const {
  // Position and rotation only: a scaled parent must not squash the view.
  Mat4 camToWorld = glm::translate(Mat4(1.f), transform().position()) * glm::mat4_cast(transform().rotation());
  // The Z flip comes after the inverse because the object looks along +Z and GL along -Z: a point
  // 5 m ahead ends at view z -5.
  return glm::scale(Mat4(1.f), Vec3(1.f, 1.f, -1.f)) * glm::inverse(camToWorld);
}

Mat4 Camera::projectionMatrix() const {
  // Near must stay above zero and below far, or the perspective matrix divides by zero.
  float nearZ = std::max(1e-4f, nearClipPlane);
  float farZ = std::max(nearZ * 1.001f, farClipPlane);
  return glm::perspective(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.f)), aspect(), nearZ, farZ);
}

Vec3 Camera::worldToViewportPoint(const Vec3& p) const {
  Vec4 view = worldToCameraMatrix() * Vec4(p, 1.f);
  Vec4 clip = projectionMatrix() * view;
  float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
  return {(clip.x / w + 1.f) * 0.5f, (clip.y / w + 1.f) * 0.5f, -view.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& p) const {
  Vec3 v = worldToViewportPoint(p);
  Vec2 s = screenSize();
  return {(rect.x + v.x * rect.width) * s.x, (rect.y + v.y * rect.height) * s.y, v.z};
}

Vec3 Camera::screenToViewportPoint(const Vec3& p) const {
  Vec2 s = screenSize();
  return {(p.x / s.x - rect.x) / std::max(1e-6f, rect.width), (p.y / s.y - rect.y) / std::max(1e-6f, rect.height), p.z};
}

Vec3 Camera::viewportToWorldPoint(const Vec3& v) const {
  float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  // At depth z half the view is tan(fov / 2) * z high: with 60 degrees, z 10 and v.y 1 the point
  // lies about 5.77 m above the axis.
  Vec3 local((v.x * 2.f - 1.f) * tanHalf * aspect() * v.z, (v.y * 2.f - 1.f) * tanHalf * v.z, v.z);
  return transform().position() + transform().rotation() * local;
}

Ray Camera::viewportPointToRay(const Vec3& v) const {
  Vec3 nearPoint = viewportToWorldPoint({v.x, v.y, nearClipPlane});
  Vec3 dir = glm::normalize(nearPoint - transform().position());
  return {nearPoint, dir};
}

Ray Camera::screenPointToRay(const Vec3& p) const { return viewportPointToRay(screenToViewportPoint(p)); }

FrustumPlanes Camera::frustumPlanes() const { return frustumPlanesOf(projectionMatrix() * worldToCameraMatrix()); }

FrustumPlanes frustumPlanesOf(const Mat4& m) {
  // Rows of the matrix combine into the clip planes (Gribb and Hartmann).
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  // A point is inside when -w <= x <= w, so r3 + r0 gives the left plane and r3 - r0 the right; y
  // and z follow alike.
  Vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  FrustumPlanes out;
  for (int i = 0; i < 6; ++i) {
    Vec3 n(raw[i]);
    float len = glm::length(n);
    // Dividing by the normal's length makes signedDistance a true distance.
    out[static_cast<std::size_t>(i)] = {n / len, raw[i].w / len};
  }
  return out;
}

}  // namespace lk
