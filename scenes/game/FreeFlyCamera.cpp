/*
 * Flies a camera from keyboard, mouse and touch input. Start takes yaw and pitch from the placed
 * transform, and Update then changes those two and rebuilds the rotation from them, so roll stays
 * 0.
 */
#include "scenes/game/FreeFlyCamera.h"

#include <algorithm>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/window/Window.h"

namespace lk {

void FreeFlyCamera::OnEnable() {
  // On a desktop the mouse looks round; headless there is no window to capture it.
  if (Window* w = world().findService<Window>()) w->setRelativeMouse(true);
}

void FreeFlyCamera::OnDisable() {
  if (Window* w = world().findService<Window>()) w->setRelativeMouse(false);
}

void FreeFlyCamera::Start() {
  Vec3 f = transform().forward();
  yaw = glm::degrees(std::atan2(f.x, f.z));
  // Looking down is positive: a forward y of -0.5 gives 30. The clamp keeps a rounding error past
  // 1 from making asin return NaN.
  pitch = glm::degrees(std::asin(std::clamp(-f.y, -1.f, 1.f)));
}

void FreeFlyCamera::Update() {
  Input& in = world().service<Input>();
  float dt = world().time().deltaTime;
  Vec2 look{in.getAxis("Mouse X"), in.getAxis("Mouse Y")};
  for (const Touch& t : in.touches()) look += Vec2(t.deltaPosition.x, -t.deltaPosition.y) * in.mouseAxisScale;
  yaw += look.x * lookSpeed;
  // At pitch 80, a look.y of -1 asks for 92 and gets 85, short of straight down.
  pitch = std::clamp(pitch - look.y * lookSpeed, -85.f, 85.f);
  transform().setRotation(eulerDegrees(pitch, yaw, 0.f));

  Vec3 move = transform().forward() * in.getAxis("Vertical") + transform().right() * in.getAxis("Horizontal");
  if (in.getKey(Key::E)) move += kUp;
  if (in.getKey(Key::Q)) move -= kUp;
  float s = speed * (in.getKey(Key::LeftShift) ? fastFactor : 1.f);
  transform().translate(move * s * dt);
}

void FreeFlyCamera::inspect(Inspector& in) {
  in.field("speed", speed);
  in.field("fastFactor", fastFactor);
  in.field("lookSpeed", lookSpeed);
  in.field("yaw", yaw);
  in.field("pitch", pitch);
}

}  // namespace lk
