// Cameras: what the renderer draws from, and the projection maths the game uses headless
// (is an enemy on screen, where a marker goes). The camera looks along its object's +Z.
//
// Viewport points run 0..1 across the camera's rect, origin bottom-left; z is the depth in
// metres in front of the camera (negative behind). Screen points are pixels of the whole
// screen (Screen service), origin bottom-left, y up.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/BoundingBox.h"

namespace lk {

enum class CameraClear { Color, DepthOnly, Nothing };

struct ViewportRect {
  float x = 0.f, y = 0.f, width = 1.f, height = 1.f;  // fractions of the screen
};

class Camera : public Behaviour<Camera> {
 public:
  void inspect(Inspector& in) override;
  void OnEnable() override;
  void OnDisable() override;

  // The first enabled camera on an active object tagged "MainCamera", else the first
  // enabled one; null when none.
  static Camera* main(World& world);
  // Enabled cameras on active objects, lowest depth first (drawn in that order).
  static const std::vector<Camera*>& allCameras(World& world);

  // Pixel size of the camera's rect on the screen, and width / height.
  float pixelWidth() const;
  float pixelHeight() const;
  float aspect() const;

  Mat4 worldToCameraMatrix() const;  // view space looks down -Z, as GL expects
  Mat4 projectionMatrix() const;

  Vec3 worldToViewportPoint(const Vec3& world) const;
  Vec3 worldToScreenPoint(const Vec3& world) const;
  Vec3 viewportToWorldPoint(const Vec3& viewport) const;  // z: depth in metres
  Vec3 screenToViewportPoint(const Vec3& screen) const;
  // From the near plane through the viewport point.
  Ray viewportPointToRay(const Vec3& viewport) const;
  Ray screenPointToRay(const Vec3& screen) const;

  FrustumPlanes frustumPlanes() const;
  // Any part of `b` inside the view volume.
  bool isVisible(const BoundingBox& b) const { return testPlanesAABB(frustumPlanes(), b); }
  bool isVisible(const Vec3& min, const Vec3& max) const { return testPlanesAABB(frustumPlanes(), min, max); }

  float fieldOfView = 60.f;  // degrees, vertical
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  ViewportRect rect;
  float depth = 0.f;
  CameraClear clearFlags = CameraClear::Color;
  Vec4 backgroundColor{0.f, 0.f, 0.f, 1.f};

 private:
  Vec2 screenSize() const;
};

// The six planes of a view-projection matrix (left, right, bottom, top, near, far).
FrustumPlanes frustumPlanesOf(const Mat4& viewProjection);

}  // namespace lk
