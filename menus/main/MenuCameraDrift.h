// The menu's living background: the camera breathes through a dim corridor, a slow sway and
// a slow push forward and back, never still, never fast enough to draw the eye from the menu.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace lk {

class MenuCameraDrift : public Behaviour<MenuCameraDrift> {
 public:
  void Start() override;
  void Update() override;
  void inspect(Inspector& in) override;

  float swayMetres = 0.35f;  // side to side
  float pushMetres = 1.2f;   // forward and back
  float yawDegrees = 7.f;    // looking about
  float period = 40.f;       // seconds of one slow cycle

 private:
  Vec3 origin_{0.f};
  float yaw0_ = 0.f;
  float t_ = 0.f;
};

}  // namespace lk
