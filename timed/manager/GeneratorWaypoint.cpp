/*
 * Keeps a screen marker over a world target. Start reads the mode once; after that LateUpdate
 * projects the target through the main camera, has place() keep the point on the canvas, and
 * writes the position and the distance text.
 */
#include "timed/manager/GeneratorWaypoint.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Ui.h"
#include "setup/StoredKeys.h"

namespace lk {

void GeneratorWaypoint::Start() { timed_ = keys::TimedMode.get() == 1; }

// Behind the viewer, x goes to the opposite edge: on a 1920 wide screen with half.x 50, x = 600
// becomes 1870.
Vec2 GeneratorWaypoint::place(Vec3 viewport, Vec2 screen, Vec2 half, bool behind) {
  float x = viewport.x * screen.x;
  const float y = viewport.y * screen.y;
  // Behind, the projection mirrors: the side the target really lies on is the other one.
  if (behind) x = x < std::floor(screen.x / 2.f) ? screen.x - half.x : half.x;
  // The max keeps the upper bound from falling below the lower when the marker is wider than the
  // screen, which std::clamp does not allow.
  x = std::clamp(x, half.x, std::max(half.x, screen.x - half.x));
  const float up = std::clamp(y, half.y, std::max(half.y, screen.y - half.y));
  return {x, screen.y - up};
}

std::string GeneratorWaypoint::distanceText(float metres) {
  return std::to_string(static_cast<long>(std::trunc(metres))) + "m";
}

void GeneratorWaypoint::LateUpdate() {
  if (!timed_ || !img || !target) return;
  Camera* cam = Camera::main(world());
  RectTransform* rect = img->object().get<RectTransform>();
  if (!cam || !rect) return;
  const Vec2 half = rect->sizeDelta * 0.5f;
  const Vec3 aim = target->transform().position() + offset;
  const Vec3 self = transform().position();
  const bool behind = glm::dot(transform().forward(), aim - self) < 0.f;
  const Vec2 p = place(cam->worldToViewportPoint(aim), world().service<Ui>().canvasSize(), half, behind);
  rect->anchorMin = rect->anchorMax = Vec2(0.f);
  rect->pivot = Vec2(0.5f);
  rect->anchoredPosition = p;
  // Takes the offset off again, so the distance is to the target itself.
  if (meter) meter->text = distanceText(glm::distance(aim - offset, self));
}

void GeneratorWaypoint::inspect(Inspector& in) {
  in.field("img", img);
  in.field("target", target);
  in.field("meter", meter);
  in.field("offset", offset);
}

}  // namespace lk
